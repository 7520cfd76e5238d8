#pragma once
// Qt's screen-reader support asks the session bus, and the accessibility bus
// that it names, from the main thread while the window is being built, and
// waits up to D-Bus's call timeout of 25 seconds for each answer: a bus that
// takes the connection and never answers (a hung daemon, a stale socket of a
// dead session) keeps the window from appearing that long, or longer. Before
// Qt starts, the program asks the same questions itself, all within a
// quarter of a second. A bus that does not answer in time, or none at all,
// is not used: the program then runs without a screen reader, which would
// need that bus anyway. Without any bus given, D-Bus would start one of its
// own: a daemon that outlives the program and a file under HOME; none is
// started.

#include <string>

// The bus D-Bus would use: the one the environment names, or the one at the
// standard place in the runtime directory; empty if none.
std::string SessionBusAddress();

// Whether the bus at Address is not to be used: none is given, or it, or the
// accessibility bus that Qt would connect to (AT_SPI_BUS_ADDRESS, or the one
// the session bus names while a screen reader is on), does not answer in
// time. Changes no variable; a bus already "disabled:" stays so.
bool SessionBusToDisable(const std::string& Address);
