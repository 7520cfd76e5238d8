// The title from the executable's name, and the error box's text.

#include "programtexts.h"

#include "utf8.h"

std::string ApplicationTitle(std::string_view ExecutablePath)
{
    const auto Slash = ExecutablePath.find_last_of('/');
    std::string_view Name = Slash == std::string_view::npos ? ExecutablePath : ExecutablePath.substr(Slash + 1);
    Name = Name.substr(0, Name.find('.'));
    std::string Title(Name);
    for (std::size_t I = 1; I < Title.size(); ++I) {
        Title[I] = AsciiLower(Title[I]);
    }
    return Title;
}

std::string ErrorBoxText(std::string_view Message)
{
    std::string Text(Message);
    // Compared as unsigned bytes: a message ending in a non-ASCII letter gets its full stop too.
    if (!Text.empty() && static_cast<unsigned char>(Text.back()) > static_cast<unsigned char>('.'))
        Text += '.';
    return Text;
}
