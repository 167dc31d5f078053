#pragma once

#include "lists/TextureEntry.h"

// The end of a Source entry's turn: a turn still marked as going on takes its final key ("NEXT" becomes
// "MISMATCH", "NEXTMATCH" becomes "MATCH", "NEXT_M_MATCH" becomes "M_MATCH"); any other key stays. Shared by
// the pair-by-pair loop and the fast loop, which must end turns alike.
inline void SettleSourceTurnKey(TextureEntry& source)
{
    switch (source.ImageKey()) {
    case StateKey::Next:
        source.setImageKey(StateKey::Mismatch);
        break;
    case StateKey::NextMatch:
        source.setImageKey(StateKey::Match);
        break;
    case StateKey::NextMMatch:
        source.setImageKey(StateKey::MMatch);
        break;
    default:
        break;
    }
}
