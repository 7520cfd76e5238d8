#pragma once
// Qt's screen-reader support connects to the session bus from the main
// thread while the window is being built, and to the accessibility bus that
// AT_SPI_BUS_ADDRESS names, and waits for their greeting without a limit: a
// bus that takes the connection and never answers (a hung daemon) keeps the
// window from appearing for good. Before Qt starts, the program greets them
// itself. A bus that answers within two seconds is used, as a live bus at a
// busy login may take longer than a moment, and a screen reader keeps
// working; one that does not answer is not used, and the program says so in
// one line: it then runs without a screen reader, which would need that bus.
// Without any bus given, D-Bus would start one of its own: a daemon that
// outlives the program and a file under HOME; none is started.

#include <string>

// The bus D-Bus would use: the one the environment names, or the one at the
// standard place in the runtime directory; empty if none.
std::string SessionBusAddress();

// Of the session bus at Address and the accessibility bus that Qt connects
// to at once, the first that does not answer in time, named ("the session
// bus unix:path=..."); empty where they answer. Changes no variable.
std::string SilentBus(const std::string& Address);
