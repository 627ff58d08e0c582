/*
 * Builds the system menus from a tree of menu items and keeps a form's menu bar up to date. Each
 * item gets its own command number from a counter that starts at 100, and system menu handles are
 * made only when first asked for. Adding, removing or renaming an item rebuilds the entries of the
 * menu that holds it, and a rebuild of the main menu's root item reinstalls the bar on its form. A
 * form can show a shared OLE menu in place of the main menu's own.
 */
#include "platform/Menus.h"

#include <algorithm>

#include "platform/Forms.h"

namespace {

// Command numbers for menu entries, from the first a menu bar can use freely.
UINT NextCommand = 100;

}  // namespace

// TMenuItem ---------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand++) {}

// Each child's destructor removes it from FItems through Remove, which is what ends the loop.
TMenuItem::~TMenuItem()
{
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) delete FItems.back();
  if (FHandle) DestroyMenu(FHandle);
}

void TMenuItem::Publish(TPublisher<TMenuItem>& p)
{
  p.Property("Caption", &TMenuItem::GetCaption, &TMenuItem::SetCaption);
  p.Property("GroupIndex", &TMenuItem::GetGroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  p.Property("OnClick", &TMenuItem::OnClick, &TMenuItem::OnClick);
}

void TMenuItem::SetCaption(const AnsiString& Value)
{
  if (Value == FCaption) return;
  FCaption = Value;
  if (FParent) FParent->Rebuild();
}

TMenuItem* TMenuItem::Items(int Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", Index));
  return FItems[Index];
}

void TMenuItem::Add(TMenuItem* Item)
{
  // An item moved from another parent is taken out of that one first.
  if (Item->FParent) Item->FParent->Remove(Item);
  FItems.push_back(Item);
  Item->FParent = this;
  Rebuild();
}

void TMenuItem::Remove(TMenuItem* Item)
{
  // Removes every occurrence of the item and rebuilds the menu.
  std::erase(FItems, Item);
  Item->FParent = nullptr;
  Rebuild();
}

TComponent* TMenuItem::GetParentComponent() const
{
  // A root item reports its main menu, a top-level item the main menu rather than the root, and
  // deeper items their parent item.
  if (FMenu) return FMenu;
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
  // Other kinds of parent are ignored.
  if (auto* menu = dynamic_cast<TMainMenu*>(Value))
    menu->GetItems()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value))
    item->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
  // Only items owned by Root are reported.
  for (TMenuItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

HMENU TMenuItem::GetHandle()
{
  if (!FHandle) {
    // The root item of a main menu makes a menu bar, any other item a popup menu; entries are
    // appended once here and redone by Rebuild later.
    FHandle = FMenu ? CreateMenu() : CreatePopupMenu();
    for (TMenuItem* item : FItems) item->AppendTo(FHandle);
  }
  return FHandle;
}

void TMenuItem::AppendTo(HMENU Menu)
{
  // A leaf item uses its command number as its ID; an item with children adds its own popup handle
  // as a submenu.
  if (FItems.empty())
    AppendMenuA(Menu, MF_STRING, FCommand, FCaption.c_str());
  else
    AppendMenuA(Menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(GetHandle()),
                FCaption.c_str());
}

void TMenuItem::Rebuild()
{
  // With no handle yet there is nothing to rebuild; GetHandle will append the current items.
  if (!FHandle) return;
  while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  for (TMenuItem* item : FItems) item->AppendTo(FHandle);
  // Only the root item of a main menu notifies it.
  if (FMenu) FMenu->MenuChanged();
}

TMenuItem* TMenuItem::FindItem(UINT Command)
{
  // Searches depth first, this item before its children.
  if (FCommand == Command) return this;
  for (TMenuItem* item : FItems)
    if (TMenuItem* found = item->FindItem(Command)) return found;
  return nullptr;
}

void TMenuItem::Click()
{
  if (OnClick) OnClick(this);
}

// TMainMenu ---------------------------------------------------------------------------------------

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr))
{
  FItems->FMenu = this;
}

TMainMenu::~TMainMenu()
{
  // The form is told first so it stops showing this menu before the items go.
  if (TCustomForm* form = WindowForm(); form && form->GetMenu() == this) form->SetMenu(nullptr);
  delete FItems;
}

TCustomForm* TMainMenu::WindowForm() const
{
  return dynamic_cast<TCustomForm*>(Owner());
}

void TMainMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
  FItems->GetChildren(Proc, Root);
}

void TMainMenu::PopulateOle2Menu(HMENU SharedMenu, std::span<const int> Groups, LONG* Widths)
{
  // Appends the top-level items of each listed group and writes their count to Widths[group], so
  // Widths must reach the highest group index. Example: Groups {0, 2, 4} with items in groups 0,
  // 0, 2 gives Widths[0] = 2, Widths[2] = 1, Widths[4] = 0.
  for (int group : Groups) {
    LONG count = 0;
    for (int i = 0; i < FItems->Count(); ++i) {
      TMenuItem* item = FItems->Items(i);
      if (item->GetGroupIndex() != group) continue;
      item->AppendTo(SharedMenu);
      ++count;
    }
    Widths[group] = count;
  }
}

void TMainMenu::SetOle2MenuHandle(HMENU Handle)
{
  // While set, the shared menu is shown instead of the main menu's own; nullptr returns to its
  // own.
  FOle2Menu = Handle;
  MenuChanged();
}

void TMainMenu::MenuChanged()
{
  TCustomForm* form = WindowForm();
  // Installs nothing unless the owning form shows this menu and its window exists.
  if (!form || form->GetMenu() != this || !form->HandleAllocated()) return;
  ::SetMenu(form->GetHandle(), FOle2Menu ? FOle2Menu : GetHandle());
  DrawMenuBar(form->GetHandle());
}
