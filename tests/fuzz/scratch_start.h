// What a fuzz target of the plug-in does before the first input: the
// plug-in names its files relative to the current directory ("error.ubn",
// "Plugins\\KORVA.ini", "<call>.cbr", "cabrillo.ini"), so the process moves
// into a fresh scratch folder under the temporary folder, with a "Plugins"
// folder in it, and the folder is deleted at a normal exit.
//
// libFuzzer reads its command line only after LLVMFuzzerInitialize, so the
// relative paths on it (corpus folders, inputs, -dict, -artifact_prefix) are
// made absolute first, and crash files still land where the run was started.
// A process started with -jobs only supervises its workers and keeps its
// folder: their fuzz-<n>.log files land there.
//
//   extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
//     velmora::fuzz::StartInScratchFolder(argc, argv);
//     return 0;
//   }
#pragma once

namespace velmora::fuzz {

void StartInScratchFolder(int* argc, char*** argv);

// Deletes everything in the scratch folder and makes "Plugins" again, so
// that every input meets the same files.
void EmptyScratchFolder();

}  // namespace velmora::fuzz
