#pragma once
// The benchmarks that open the editor's windows keep its settings, recent
// list and autosave copies in a scratch folder, never in the user's own.

class QString;

namespace BenchHome {

// Settings, recent files and per-user stores go under `folder` from now on.
void UseScratchFolder(const QString& folder);

}
