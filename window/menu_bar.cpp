#include "window/menu_bar.h"

#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/errors.h"

namespace {

using Kind = pf::MenuItem::Kind;
using Edit = pf::MenuItem::EditCommand;

struct ItemRow {
  const char* name;
  Kind kind;
  const char* text;
  const char* shortcut;
  bool autoEnable;
  Edit edit = Edit::None;  // what the item does to the focused field
};

// Never destroyed: the bar's menus are Qt widgets, which must not be deleted
// once Qt's own static state has gone. Qt's shutdown releases the bar (see
// Menu::instance); a process that ends without it leaves the bar to the system.
std::unique_ptr<Menu>& theMenu() {
  static auto* bar = new std::unique_ptr<Menu>();
  return *bar;
}

void addTopMenu(pf::MenuBar& bar, const char* name, const char* text) {
  auto top = std::make_unique<pf::MenuItem>();
  top->setName(name);
  top->setAutoEnable(false);
  top->setText(text);
  top->setKeyboardShortcut("");
  bar.append(std::move(top));
}

std::unique_ptr<pf::MenuItem> makeItem(const ItemRow& row) {
  auto item = std::make_unique<pf::MenuItem>(row.kind);
  item->setName(row.name);
  item->setAutoEnable(row.autoEnable);
  item->setEditCommand(row.edit);
  item->setText(row.text);
  if (!item->isSeparator()) item->setKeyboardShortcut(row.shortcut);
  return item;
}

// The top menu is found again by name, as every later lookup of the bar does,
// so a misnamed menu fails here rather than leaving items out.
void appendTo(pf::MenuBar& bar, const char* menuName, std::unique_ptr<pf::MenuItem> item) {
  pf::MenuItem* top = bar.find(menuName);
  if (!top)
    throw pf::NilObjectException(std::string("The menu bar has no menu \"") + menuName + "\".");
  top->append(std::move(item));
}

template <size_t N>
void buildMenu(pf::MenuBar& bar, const char* name, const char* text, const ItemRow (&rows)[N]) {
  addTopMenu(bar, name, text);
  for (const ItemRow& row : rows) appendTo(bar, name, makeItem(row));
}

}  // namespace

Menu& Menu::instance() {
  auto& bar = theMenu();
  if (!bar) {
    bar = std::make_unique<Menu>();
    // Its menus are Qt widgets: they go while Qt is still there.
    pf::atQtShutdown(&Menu::release);
  }
  return *bar;
}

void Menu::release() { theMenu().reset(); }

Menu::Menu() {
  Untitled1();
  Untitled2();
  Untitled3();
  Untitled4();
}

void Menu::Untitled1() {
  static const ItemRow rows[] = {
      {"FileOpen", Kind::Normal, "Open", "Cmd+O", false},
      {"FileSave", Kind::Normal, "Save As...", "Cmd+S", false},
      {"UntitledMenu5", Kind::Normal, "-", "", false},
      {"FileExport", Kind::Normal, "Export...", "Cmd+E", false},
      {"UntitledMenu4", Kind::Normal, "-", "", false},
      {"FilePrint", Kind::Normal, "Print", "Cmd+P", false},
      {"UntitledMenu3", Kind::Normal, "-", "", false},
      {"FileQuit", Kind::Quit, "Quit", "Cmd+Q", true},
  };
  buildMenu(*this, "UntitledMenu2", "File", rows);
}

void Menu::Untitled2() {
  static const ItemRow rows[] = {
      {"EditCut", Kind::Normal, "Cut", "Cmd+X", false, Edit::Cut},
      {"EditCopy", Kind::Normal, "Copy", "Cmd+C", false, Edit::Copy},
      {"EditPaste", Kind::Normal, "Paste", "Cmd+V", false, Edit::Paste},
      {"EditClear", Kind::Normal, "Clear", "", false, Edit::Clear},
  };
  buildMenu(*this, "UntitledMenu1", "Edit", rows);
}

// Element 0 of the template items is made here; the Templates scan adds the rest.
void Menu::Untitled3() {
  addTopMenu(*this, "UntitledMenu0", "Formats");
  auto first = makeItem({"FormatsTemplateName", Kind::Normal, "TemplateName", "", false});
  first->setIndex(0);
  appendTo(*this, "UntitledMenu0", std::move(first));
}

void Menu::Untitled4() {
  static const ItemRow rows[] = {
      {"HelpGotowebsite", Kind::Normal, "Go to website...", "", true},
      {"AppleAbout", Kind::About, "About\u2026", "", false},
  };
  buildMenu(*this, "HelpMenu", "Help", rows);
}

FormatsTemplateName::FormatsTemplateName() {
  setName("FormatsTemplateName");
  setAutoEnable(false);
  setIndex(0);  // the bar renumbers the element when it installs it
  setText("TemplateName");
  setKeyboardShortcut("");
}

pf::MenuItem& FormatsTemplateName::create() {
  auto element = std::make_unique<::FormatsTemplateName>();
  pf::MenuItem& ref = *element;
  Menu::instance().installArrayElement(std::move(element));
  return ref;
}

namespace menus {

pf::MenuItem* FileOpen() { return Menu::instance().find("FileOpen"); }
pf::MenuItem* AppleAbout() { return Menu::instance().find("AppleAbout"); }
pf::MenuItem* HelpGotowebsite() { return Menu::instance().find("HelpGotowebsite"); }
pf::MenuItem* FormatsTemplateName(int index) {
  return Menu::instance().find("FormatsTemplateName", index);
}

void enable(pf::MenuItem* item, const char* name) {
  if (!item)
    throw pf::NilObjectException(std::string("The menu bar has no item \"") + name + "\".");
  item->setEnabled(true);
}

}  // namespace menus
