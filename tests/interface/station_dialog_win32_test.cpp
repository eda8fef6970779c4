// The real station dialog under Windows: a reset in entry mode shows it, and a
// second thread plays the operator, the way the host's user would.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "tests/interface/process_dialog_win32.h"
#include "tests/interface/stats_host.h"

namespace velmora::testing {
namespace {

// Checks what the station dialog shows from the INI file and what it stores or drops when it
// closes. OperateStationDialog runs the reset on the test's own thread, which stays in that call
// until the dialog is closed, while a second thread finds the window, reads it with Look and ends
// it with Press. The DialogLook is shared by reference and may be read only after that thread is
// joined. Each test then logs one QSO and compares the Cabrillo entry with the station data.
std::string Text(HWND window) {
  // Zero-filled, so a missing control reads as an empty text; longer texts are cut to 1023
  // characters.
  char text[1024] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

// Runs `call`, which shows the station dialog; `operate` gets the dialog on a
// second thread and closes it. False when no dialog appeared.
bool OperateStationDialog(const std::function<void()>& call, const std::function<void(HWND)>& operate) {
  // Set on the operator's thread and returned by this one, hence atomic.
  std::atomic<bool> seen{false};
  std::thread operatorHand([&] {
    // With no dialog the thread gives up at this deadline, so the join below still returns and the
    // caller gets false.
    const auto until = std::chrono::steady_clock::now() + ScaledWait(std::chrono::seconds(10));
    while (std::chrono::steady_clock::now() < until) {
      if (const HWND dialog = FindProcessDialog("VELMORA")) {
        seen = true;
        // VELMORA_DIALOG_PAUSE_MS leaves time for a screenshot.
        if (const char* pause = std::getenv("VELMORA_DIALOG_PAUSE_MS")) ::Sleep(std::atoi(pause));
        // `operate` must close the dialog: this thread handles one window and ends, and `call`
        // would otherwise stay in the dialog.
        operate(dialog);
        return;
      }
      ::Sleep(10);
    }
  });
  // The thread has to be running already, because `call` does not come back while the dialog is
  // open.
  call();
  // The lambda uses locals of this function by reference, and destroying an unjoined std::thread
  // ends the process.
  operatorHand.join();
  return seen;
}

// What the operator saw when the dialog opened.
struct DialogLook {
  // A set, so the labels, which share one identifier, count as one entry.
  std::set<int> ids;
  std::set<int> tabStops;
  std::vector<std::string> categories;
  // -2 means Look never ran; CB_GETCURSEL itself gives -1 when nothing is selected.
  int selectedCategory = -2;
  std::string category, callsign, operators, contest, claimed, name, soapbox;
};

DialogLook Look(HWND dialog) {
  DialogLook look;
  // Visits the direct children only, which is where a dialog keeps its controls.
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    look.ids.insert(id);
    if (::GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) look.tabStops.insert(id);
  }
  const HWND combo = ::GetDlgItem(dialog, 1013);
  const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT is given no buffer size, so this must hold the longest category:
    // "E-PSK31,63,125" needs 15 bytes with its terminator.
    char item[64] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    look.categories.push_back(item);
  }
  look.selectedCategory = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
  look.category = Text(combo);
  look.callsign = Text(::GetDlgItem(dialog, 1010));
  look.operators = Text(::GetDlgItem(dialog, 1006));
  look.contest = Text(::GetDlgItem(dialog, 1009));
  look.claimed = Text(::GetDlgItem(dialog, 1008));
  look.name = Text(::GetDlgItem(dialog, 1007));
  look.soapbox = Text(::GetDlgItem(dialog, 1001));
  return look;
}

// SendMessage returns only after the dialog's thread has handled the click, so edits made before
// it are already in the controls.
void Press(HWND dialog, int button) { ::SendMessageA(::GetDlgItem(dialog, button), BM_CLICK, 0, 0); }

class StationDialogHost : public StatsHost {
 protected:
  // The file must exist before the reset reads it. Its category, C-SSB, differs from the A-CW the
  // dialog opens with, so the two sources can be told apart.
  void SetUp() override {
    StatsHost::SetUp();
    std::filesystem::create_directory(folder.path() / "Plugins");
    folder.Write("Plugins/KORVA.ini", "[Settings]\r\nClaimed=20\r\nName=Old Name\r\nCategory=C-SSB\r\n");
  }
};

TEST_F(StationDialogHost, OperatorConfirmsTheStationData) {
  DialogLook look;
  // ASSERT_EQ leaves only the lambda when it fails; the test goes on to check `shown`.
  const bool shown = OperateStationDialog([&] { ASSERT_EQ(Reset(1, "UA3XYZ", "UA"), 1); },
                                          [&](HWND dialog) {
                                            // Taken before the edits below, or it would record the
                                            // typed values.
                                            look = Look(dialog);
                                            ::SetDlgItemTextA(dialog, 1007, "Ivan Petrov");
                                            ::SetDlgItemTextA(dialog, 1001, "first\r\nsecond");
                                            ::SetDlgItemTextA(dialog, 1002, "Lenina 5\r\nMoscow");
                                            ::SetDlgItemTextA(dialog, 1005, "RRC");
                                            ::SetDlgItemTextA(dialog, 1008, "999999");  // lost
                                            ::SetWindowTextA(::GetDlgItem(dialog, 1013), "Z-NOT-LISTED");
                                            Press(dialog, IDOK);
                                          });
  ASSERT_TRUE(shown);

  // The labels' identifier -1 is stored as the 16-bit 0xFFFF of the template.
  EXPECT_EQ(look.ids, (std::set<int>{0xFFFF, IDOK, IDCANCEL, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, 1010,
                                     1013}));
  EXPECT_EQ(look.tabStops, (std::set<int>{1001, 1013}));
  EXPECT_EQ(look.categories, (std::vector<std::string>{"A-CW", "A-SSB", "A-MIX", "B-CW", "B-SSB", "B-MIX", "C-CW",
                                                       "C-SSB", "C-MIX", "D-MIX", "E-PSK31,63,125", ""}));
  EXPECT_EQ(look.selectedCategory, 0);  // "A-CW", whatever the INI file says
  EXPECT_EQ(look.category, "A-CW");
  EXPECT_EQ(look.callsign, "UA3XYZ");
  EXPECT_EQ(look.operators, "UA3XYZ");
  EXPECT_EQ(look.contest, "VELMORA");
  EXPECT_EQ(look.claimed, "20");
  EXPECT_EQ(look.name, "Old Name");

  // Keys already in the file keep their place and the new ones follow. Claimed stays 20 although
  // 999999 was typed, and line breaks are stored as <CR><LF> so that each value stays on one line.
  EXPECT_EQ(folder.Read("Plugins/KORVA.ini"),
            "[Settings]\r\nClaimed=20\r\nName=Ivan Petrov\r\nCategory=Z-NOT-LISTED\r\nOperators=UA3XYZ\r\n"
            "Address=Lenina 5<CR><LF>Moscow\r\nContest=VELMORA\r\nEmail=\r\nClub=RRC\r\n"
            "SoapBox=first<CR><LF>second\r\n");

  // Each stored line becomes a header line of its own, hence two ADDRESS and two SOAPBOX lines.
  EXPECT_EQ(EntryAfterOneQso("UA3XYZ.cbr"),
            "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: Z-NOT-LISTED\r\nCLAIMED-SCORE: 4\r\nCLUB: RRC\r\n"
            "CONTEST: VELMORA\r\nCREATED-BY: MixW \r\nNAME: Ivan Petrov\r\nADDRESS: Lenina 5\r\nADDRESS: Moscow\r\n"
            "OPERATORS: UA3XYZ\r\nEMAIL: \r\nSOAPBOX: first\r\nSOAPBOX: second\r\n"
            "QSO:  3510 CW 2012-03-05 0905 UA3XYZ        599 001    UA3ABC        579 017\r\n"
            "END-OF-LOG:\r\n");
  // The result call, not the dialog, replaces the claimed 20 with the new score.
  EXPECT_NE(folder.Read("Plugins/KORVA.ini").find("Claimed=4\r\n"), std::string::npos);

  // At the next reset the dialog shows the stored lines again.
  OperateStationDialog([&] { Reset(1, "UA3XYZ", "UA"); },
                       [&](HWND dialog) {
                         look = Look(dialog);
                         // Cancel is enough here, since only the opening look is compared.
                         Press(dialog, IDCANCEL);
                       });
  EXPECT_EQ(look.soapbox, "first\r\nsecond");
  EXPECT_EQ(look.claimed, "4");
}

TEST_F(StationDialogHost, CancelWritesNothingBack) {
  const std::string before = folder.Read("Plugins/KORVA.ini");
  const bool shown = OperateStationDialog([&] { ASSERT_EQ(Reset(1, "UA3XYZ", "UA"), 1); },
                                          [&](HWND dialog) {
                                            ::SetDlgItemTextA(dialog, 1007, "Typed Name");
                                            ::SetDlgItemTextA(dialog, 1005, "Typed Club");
                                            Press(dialog, IDCANCEL);
                                          });
  ASSERT_TRUE(shown);
  // Must come before EntryAfterOneQso, whose result call writes the claimed score into this file.
  EXPECT_EQ(folder.Read("Plugins/KORVA.ini"), before);
  const std::string entry = EntryAfterOneQso("UA3XYZ.cbr");
  EXPECT_NE(entry.find("NAME: Old Name\r\nADDRESS: \r\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("CLUB: \r\n"), std::string::npos);
  // The entry takes the dialog's opening category even after a cancel, not the C-SSB of the INI
  // file.
  EXPECT_NE(entry.find("CATEGORY: A-CW\r\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora::testing
