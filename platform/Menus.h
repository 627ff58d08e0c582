// Menus: TMenuItem and TMainMenu, the menu bar of a form, with what an in-place object needs to
// share the bar with its container.
#pragma once

#include "platform/Controls.h"

#include <span>
#include <vector>

class TMenuItem : public TComponent {
  QV_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  // Which part of a shared menu bar the item belongs to: the container's items are in the groups
  // 0, 2 and 4 (file, container, window), an in-place object's in 1, 3 and 5.
  uint8_t GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t Value) { FGroupIndex = Value; }

  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int Index) const;
  void Add(TMenuItem* Item);
  void Remove(TMenuItem* Item);
  TMenuItem* Parent() const { return FParent; }

  // The system menu of the item's subitems, made on first use.
  HMENU GetHandle();
  // The command number the item's system menu entry sends.
  UINT Command() const { return FCommand; }
  // The item, or one of its subitems, that sends Command; null when none does.
  TMenuItem* FindItem(UINT Command);

  void Click();
  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

private:
  static void Publish(TPublisher<TMenuItem>& p);
  // Adds this item's entry to Menu.
  void AppendTo(HMENU Menu);
  void Rebuild();

  friend class TMainMenu;

  AnsiString FCaption;
  uint8_t FGroupIndex = 0;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  // The main menu whose root item this is, if any.
  class TMainMenu* FMenu = nullptr;
  HMENU FHandle = nullptr;
  UINT FCommand;
};

class TMainMenu : public TComponent {
  QV_CLASS(TMainMenu, TComponent)
public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;

  // The root whose subitems are the bar's entries.
  TMenuItem* GetItems() const { return FItems; }
  // The system menu bar, made on first use.
  HMENU GetHandle() { return FItems->GetHandle(); }

  // Puts the bar's entries of the given groups into a shared menu, in order, and writes how many
  // each group gave into Widths (indexed by group).
  void PopulateOle2Menu(HMENU SharedMenu, std::span<const int> Groups, LONG* Widths);
  // Shows Handle on the form instead of this menu's own bar; null shows the own bar again.
  void SetOle2MenuHandle(HMENU Handle);

  // The form that shows this menu, if any.
  class TCustomForm* WindowForm() const;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // The bar changed: the form shows the new one.
  void MenuChanged();

private:
  TMenuItem* FItems;
  HMENU FOle2Menu = nullptr;
};
