// The menu model: items with a name, a text, a keyboard shortcut and automatic
// enabling; handlers bound by item name; menu-item arrays whose elements share
// a name and differ by index. Before a menu opens, and before a keyboard
// shortcut is matched, every item without automatic enabling is disabled and
// the application's and the front window's EnableMenuItems events run; those
// only ever enable.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace pf {

class MenuBar;

class MenuItem {
 public:
  enum class Kind { Normal, Quit, About };
  // An item given one of these acts on the focused text field when no
  // handler answers it, and is enabled by what the field holds.
  enum class EditCommand { None, Cut, Copy, Paste, Clear };

  explicit MenuItem(Kind kind = Kind::Normal);
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  Kind kind() const { return kind_; }
  EditCommand editCommand() const { return editCommand_; }
  void setEditCommand(EditCommand command) { editCommand_ = command; }
  const std::string& name() const { return name_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& text() const { return text_; }
  // Shown literally: an "&" is not a shortcut marker. A top menu's title gets
  // its Alt mnemonic from the bar: the first letter that no menu before it has.
  void setText(const std::string& t);
  // "Cmd+O" style; Cmd is Ctrl here. Empty for none.
  const std::string& keyboardShortcut() const { return shortcut_; }
  void setKeyboardShortcut(const std::string& s);
  bool autoEnable() const { return autoEnable_; }
  void setAutoEnable(bool on) { autoEnable_ = on; }
  int index() const { return index_; }
  void setIndex(int i) { index_ = i; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isSeparator() const { return text_ == "-"; }

  // Children of a top menu.
  void append(std::unique_ptr<MenuItem> child);
  const std::vector<std::unique_ptr<MenuItem>>& children() const { return children_; }
  MenuItem* parent() const { return parent_; }

  QAction* action() const { return action_; }
  QMenu* menu() const { return menu_; }

 private:
  friend class MenuBar;
  void realise(MenuBar& bar);  // builds the Qt objects once the item is in a bar

  Kind kind_;
  EditCommand editCommand_ = EditCommand::None;
  std::string name_, text_, shortcut_;
  bool autoEnable_ = false;
  bool enabled_ = false;
  int index_ = -1;
  std::vector<std::unique_ptr<MenuItem>> children_;
  MenuItem* parent_ = nullptr;
  MenuBar* bar_ = nullptr;
  QAction* action_ = nullptr;
  QMenu* menu_ = nullptr;
};

class MenuBar {
 public:
  MenuBar();
  virtual ~MenuBar();

  // Appends a top menu.
  void append(std::unique_ptr<MenuItem> menu);
  // The first item of that name (and index, when index >= 0), searching the whole bar; nullptr if
  // none.
  MenuItem* find(const std::string& name, int index = -1) const;
  const std::vector<std::unique_ptr<MenuItem>>& menus() const { return menus_; }

  // Installs a new element of the menu-item array of its name: placed after the
  // last element of that name and given the next index.
  void installArrayElement(std::unique_ptr<MenuItem> element);

  // Disables every item without automatic enabling, then runs the enabling events.
  void runEnablingPass();
  // Chooses an item as the user would: the enabling pass first; nothing when disabled.
  void choose(MenuItem& item);
  // Looks up a shortcut such as "Ctrl+S" and chooses its item; true when one matched.
  bool chooseByShortcut(const std::string& shortcut);

  QMenuBar* qmenuBar() const;

 private:
  friend class MenuItem;
  // Gives every top menu an Alt mnemonic, as menus on this desktop have.
  void assignMnemonics();

  std::vector<std::unique_ptr<MenuItem>> menus_;
  QMenuBar* qbar_;
};

}  // namespace pf
