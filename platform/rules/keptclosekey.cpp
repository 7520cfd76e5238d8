// Which F4 ends an Alt+F4 that the compositor kept or passed on without Alt.

#include "keptclosekey.h"

bool TKeptCloseKey::Take(TChordKey Key, bool Pressed, bool AltHeld) noexcept
{
    switch (Key) {
    case ckAlt:
        FAltDown = Pressed;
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
        return FAltDown && !AltHeld;
    }
    const bool Kept = !FF4Down && (FAltSeen || AltHeld);
    FF4Down = false;
    FAltSeen = AltHeld;
    return Kept;
}

void TKeptCloseKey::KeyboardLeft() noexcept
{
    FAltDown = false;
}
