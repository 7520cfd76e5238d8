// Which F4 release ends an Alt+F4 whose press the compositor kept.

#include "keptclosekey.h"

bool TKeptCloseKey::Take(TChordKey Key, bool Pressed, bool AltHeld) noexcept
{
    switch (Key) {
    case ckAlt:
        FAltSeen = FAltSeen || Pressed;
        return false;
    case ckOther:
        if (Pressed && !AltHeld)
            FAltSeen = false;
        return false;
    case ckF4:
        break;
    }
    if (Pressed) {
        FF4Down = true;
        return false;
    }
    const bool Kept = !FF4Down && (FAltSeen || AltHeld);
    FF4Down = false;
    FAltSeen = AltHeld;
    return Kept;
}
