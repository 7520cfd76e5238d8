#pragma once
// Standard input, output and error open on /dev/null where the program was
// started with them closed. Otherwise the next file opened takes their
// numbers: the X connection would become standard error, and the first
// warning written there would go to the X server as a request, leaving the
// program waiting for an answer that never comes.

void OpenStandardStreams() noexcept;
