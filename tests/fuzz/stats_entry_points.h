// The plug-in's ten entry points, declared as stats/exports.cpp defines them
// when it is compiled into a fuzz target (STATS_EXPORT and STATS_CALL empty),
// so the target calls them directly, with the host's full parameter lists.
//
//   int score = 0;
//   const char* summary = GetResult0(&score);
#pragma once

#include "contest/date_time.h"

extern "C" {

// Gives a fuzz target the calls of one contest session. A reset comes first, AddData0 and
// RemoveData0 then change the logged QSOs, and CheckCall0 and GetResult0 answer from that shared
// state. The unnamed parameters only hold their place in the host's list. With C linkage a symbol
// carries no parameter types, so a list that drifts from its definition still links and the call
// is undefined: change both together.
int ResetStats0(const char* hostText1, int entryMode, const char* myCall, velmora::DateTime* startTime,
                velmora::DateTime* endTime, const char*, const char*, const char*, const char*, const char*,
                const char*, const char*, const char*, const char*, const char* myPrefix, int, int, int, double,
                double, const char*, const char*, const char*);

// Takes the frequency in hertz. Returns 1 for a QSO taken, a repeated one included, and 0 for a
// refused one.
int AddData0(const char* myCall, const char* call, velmora::DateTime* qsoTime, velmora::DateTime*,
             velmora::DateTime*, velmora::DateTime*, unsigned, unsigned freqHz, const char* mode,
             const char* rstSent, const char* rstRcvd, const char* exchSent, const char* exchRcvd, const char*,
             const char*, const char*, const char*, const char*, const char*, const char*, const char*,
             const char*, const char* dxccPrefix, int, int, int, double, double, const char*,
             const char* auxText, const char*, const char* band, const char*);

// Repeats AddData0's list, so one QSO record serves both calls.
int RemoveData0(const char* myCall, const char* call, velmora::DateTime* qsoTime, velmora::DateTime*,
                velmora::DateTime*, velmora::DateTime*, unsigned, unsigned freqHz, const char* mode,
                const char* rstSent, const char* rstRcvd, const char* exchSent, const char* exchRcvd,
                const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                const char*, const char*, const char* dxccPrefix, int, int, int, double, double, const char*,
                const char* auxText, const char*, const char* band, const char*);

// Answers 0 for a refused call, and only then fills `message`; 1 and 2 leave it untouched.
int CheckCall0(const char* call, unsigned, unsigned, const char* mode, const char*, const char*, const char*,
               const char*, const char*, const char*, const char*, const char*, const char*,
               const char* dxccPrefix, int, int, int, double, double, const char*, const char* auxText,
               const char*, const char*, const char*, const char* band, const char*, char* hostBuf27,
               char* message);

int IsValidExchg0(const char* exch, const char*, const char*, const char*, int, int, int exchIndex);

// A null `score` is allowed; the summary text is returned all the same.
const char* GetResult0(int* score);

const char* GetSetName(int index);

int GetNumberOfSets();

// Takes nothing here, while the interface tests pass it three texts.
int GetExchgCount0();

void SetupSet0();

}  // extern "C"
