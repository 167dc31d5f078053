#pragma once

class TextureEntry;
class TextureList;

// Receives a texture list's changes, in the shape a Qt item model needs (each "about to" call comes before
// the change, its partner after it), and the list's node-click event. Every function has an empty default.
// Observers must not add or remove entries from within the add/remove/clear calls (changing the selection is
// fine: a view moves its current item then); nodeClicked may do anything.
class TextureListObserver
{
public:
    virtual ~TextureListObserver() = default;

    // A new entry will become child number row (0-based) of parent, or of the top level when parent is null.
    virtual void entryAboutToBeAdded(TextureList& /*list*/, TextureEntry* /*parent*/, int /*row*/) { }
    virtual void entryAdded(TextureList& /*list*/, TextureEntry& /*entry*/) { }

    // entry, with everything below it, will leave the list; it is still in place.
    virtual void entryAboutToBeRemoved(TextureList& /*list*/, TextureEntry& /*entry*/) { }
    // The entry that was child number row of parent (null: top level) is gone. Positions in the sequence are
    // settled only when the removing call returns.
    virtual void entryRemoved(TextureList& /*list*/, TextureEntry* /*parent*/, int /*row*/) { }

    // ImageKey, ForeColor, Bold or Expanded of entry changed, or its file was renamed (Text and Tag).
    virtual void entryChanged(TextureList& /*list*/, TextureEntry& /*entry*/) { }

    virtual void listAboutToBeCleared(TextureList& /*list*/) { }
    virtual void listCleared(TextureList& /*list*/) { }

    // The selected entry is now selected (null: none).
    virtual void selectionChanged(TextureList& /*list*/, TextureEntry* /*selected*/) { }

    // An entry became the selected entry (a click or setSelected(true)): the node-click event of list
    // listIndex. Raised after selectionChanged, also when the entry was already selected.
    virtual void nodeClicked(int /*listIndex*/, TextureEntry& /*entry*/) { }

    // The tooltip text or the enabled state changed.
    virtual void listPropertiesChanged(TextureList& /*list*/) { }
};
