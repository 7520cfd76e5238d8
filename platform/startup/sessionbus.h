#pragma once
// Qt's screen-reader support connects to the session bus, and to the
// accessibility bus that AT_SPI_BUS_ADDRESS names, while the window is
// built, and waits for their greeting without a limit: a bus that takes the
// connection and never answers (a hung daemon) keeps the window away for
// good. The program greets them first: a bus that answers within two
// seconds, as a live one at a busy login may, is used; one that does not is
// named in one line and not used, nor a screen reader. Where no bus is
// given, D-Bus would start one that outlives the program: none is started.

#include <string>

// The bus D-Bus would use: the one the environment names, or the one at the
// standard place in the runtime directory; empty if none.
std::string SessionBusAddress();

// Of the session bus at Address and the accessibility bus named by the
// user, the first that does not answer in time ("the session bus
// unix:path=..."); empty where they answer.
std::string SilentBus(const std::string& Address);
