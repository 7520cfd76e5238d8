#pragma once
// Qt looks for a sandbox's marker file in the runtime directory as it starts,
// and makes that directory if it is missing: the one XDG_RUNTIME_DIR names,
// or, without a usable one, /tmp/runtime-<user>, left behind after the run.
// The program writes nothing: where no usable runtime directory exists, Qt
// is given none and its fallback cannot be made either, and what Qt says
// about it is not shown, since the program uses no runtime directory.

void KeepQtFromMakingARuntimeDirectory();
