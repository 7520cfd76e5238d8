#pragma once
// Qt looks for a sandbox's marker file in the runtime directory as it starts,
// and makes that directory where it is missing: the one XDG_RUNTIME_DIR
// names, or else runtime-<user> in the temporary directory, left behind.
// The program writes nothing. Qt takes no other setting for that place, and
// no directory there is the user's with mode 0700 as it needs: while the
// application object is made, TMPDIR is /dev/null, where none can be made.

class QString;

// Before the application object exists.
void KeepQtFromMakingARuntimeDirectory();
// Once it exists: TMPDIR as the user gave it.
void GiveBackTheTemporaryDirectory();
// Whether Text is Qt's complaint about the runtime directory it was kept
// from making, which names a place the user never chose.
bool IsKeptRuntimeDirectoryComplaint(const QString& Text);
