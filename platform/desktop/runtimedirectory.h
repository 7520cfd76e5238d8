#pragma once
// Qt looks for a sandbox's marker file in the runtime directory as it starts,
// and makes that directory if it is missing: the one XDG_RUNTIME_DIR names,
// or, without a usable one, runtime-<user> in the temporary directory, left
// behind after the run. The program writes nothing. Qt takes no other
// setting for that place than these two variables, and no directory that
// exists already would do (it must be the user's own, mode 0700): where no
// usable runtime directory exists, the temporary directory is one where none
// can be made (TMPDIR=/dev/null) while the application object is made, and
// the user's again from then on.

class QString;

// Before the application object exists.
void KeepQtFromMakingARuntimeDirectory();
// Once it exists: TMPDIR as the user gave it.
void GiveBackTheTemporaryDirectory();
// Whether Text is Qt's complaint about the runtime directory it was kept
// from making, which names a place the user never chose.
bool IsKeptRuntimeDirectoryComplaint(const QString& Text);
