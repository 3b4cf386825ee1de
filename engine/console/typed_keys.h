// Keys typed while the engine is busy (a command runs, a step is under way,
// a macro or an input file is read) wait in order for its next key read, as
// a terminal keeps them: otherwise the busy command's key poll would take
// them and drop them, or the next key would overwrite the mailbox. Only the
// keys the busy engine needs now go in at once.
#pragma once

namespace orv {

// A key from the host (character, key code, modifier bits): into the
// mailbox when the engine reads keys and nothing typed earlier waits, into
// the mailbox at once when the busy engine needs it (Esc, ^C and ^S, any
// key for WAIT and the port commands that repeat until one comes, Space for
// flash sector work, the keys a run answers at once), else behind the keys already waiting (up to 1024 of them, as many
// as the type-ahead text holds; more are dropped). Esc and ^C stop what runs:
// the keys with key codes typed ahead of them are dropped (text stays).
// Nothing is resumed.
void TypeKey(int character, int key, int modifiers);

// Moves the oldest waiting key into the mailbox when the engine reads keys
// again (it waits for a key, its mailbox is empty and no typed-ahead text
// is being fed); true when it did.
bool DeliverTypedKey();

bool KeysTypedAhead();

// The modifiers the host reports held: the mailbox's unless a key waits
// there with its own.
void SetHeldModifiers(int modifiers);
// After the engine took a key delivered from the queue, the mailbox's
// modifiers are the held ones again.
void RestoreHeldModifiers();

}  // namespace orv
