#include "os/window/KeyComposer.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <mutex>
#include <string>

#include "os/Lock.h"
#include "os/ProgramLocale.h"
#include "os/window/KeyMap.h"

namespace os {

// Reading the tables takes some milliseconds, which each dialog would pay
// again.
struct KeyComposer::Table {
  xkb_context* context = nullptr;
  xkb_compose_table* table = nullptr;
  ~Table() {
    xkb_compose_table_unref(table);
    xkb_context_unref(context);
  }
};

namespace {

// The windows of a plug-in's loop and of its host's main thread share the
// tables; libxkbcommon counts a table's users without a lock of its own.
os::Lock g_tablesLock;
std::weak_ptr<KeyComposer::Table> g_tables;

}  // namespace

std::shared_ptr<KeyComposer::Table> KeyComposer::SharedTable() {
  {
    std::lock_guard<os::Lock> held(g_tablesLock);
    if (std::shared_ptr<KeyComposer::Table> alive = g_tables.lock()) return alive;
  }
  // Read outside the lock; a table two threads read at once is kept once.
  auto made = std::make_shared<KeyComposer::Table>();
  // The environment may name the person's own table (XCOMPOSEFILE).
  made->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (made->context)
    made->table = xkb_compose_table_new_from_locale(made->context, ProgramLocale::PersonsUtf8Locale().c_str(),
                                                    XKB_COMPOSE_COMPILE_NO_FLAGS);
  std::lock_guard<os::Lock> held(g_tablesLock);
  if (std::shared_ptr<KeyComposer::Table> alive = g_tables.lock()) return alive;
  g_tables = made;
  return made;
}

KeyComposer::KeyComposer() : table_(SharedTable()) {
  std::lock_guard<os::Lock> held(g_tablesLock);
  if (table_->table) state_ = xkb_compose_state_new(table_->table, XKB_COMPOSE_STATE_NO_FLAGS);
}

KeyComposer::~KeyComposer() {
  std::lock_guard<os::Lock> held(g_tablesLock);
  xkb_compose_state_unref(state_);
  table_.reset();
}

void KeyComposer::Reset() {
  if (state_) xkb_compose_state_reset(state_);
}

bool KeyComposer::Feed(uint32_t keysym, bool shortcut, std::vector<int>* composed) {
  composed->clear();
  if (!state_) return true;
  if (shortcut) {
    Reset();
    return true;
  }
  // A modifier key (Shift for a capital in a sequence) is no part of one.
  if (xkb_compose_state_feed(state_, keysym) == XKB_COMPOSE_FEED_IGNORED) return true;
  switch (xkb_compose_state_get_status(state_)) {
    case XKB_COMPOSE_NOTHING:
      return true;
    case XKB_COMPOSE_COMPOSED: {
      const int length = xkb_compose_state_get_utf8(state_, nullptr, 0);
      std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
      xkb_compose_state_get_utf8(state_, text.data(), text.size());
      text.resize(static_cast<size_t>(length > 0 ? length : 0));
      *composed = CharactersOf(text);
      // A sequence whose result is a key symbol alone (no text in the
      // tables) types that symbol's character.
      if (composed->empty()) {
        int chr = 0, key = 0;
        TranslateKeysym(xkb_compose_state_get_one_sym(state_), &chr, &key);
        if (chr >= 0x20 && key == 0) composed->push_back(chr);
      }
      Reset();
      return false;
    }
    case XKB_COMPOSE_CANCELLED:
      Reset();
      return false;
    case XKB_COMPOSE_COMPOSING:
    default:
      return false;
  }
}

}  // namespace os
