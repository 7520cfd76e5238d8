#pragma once
// One window property as Xlib returns it, freed with the object.

#include <X11/Xlib.h>

#include <vector>

namespace e2e {

struct PropertyData {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;

    PropertyData() = default;
    PropertyData(const PropertyData&) = delete;
    PropertyData& operator=(const PropertyData&) = delete;
    ~PropertyData()
    {
        if (data)
            XFree(data);
    }
};

// Whether window has property (of type, or of any type), read into result.
inline bool readProperty(Display* display, Window window, Atom property, PropertyData& result,
                         Atom type = AnyPropertyType)
{
    unsigned long after = 0;
    return XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &result.type, &result.format,
                              &result.count, &after, &result.data) == Success
        && result.data != nullptr;
}

// Format-32 items arrive as longs, whatever their type.
inline std::vector<long> longs(const PropertyData& property)
{
    if (property.format != 32)
        return {};
    const auto* items = reinterpret_cast<const long*>(property.data);
    return std::vector<long>(items, items + property.count);
}

// Windows come and go while they are looked at; the calls report that through
// their results, so the default error handler's exit is wrong here.
inline int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

}
