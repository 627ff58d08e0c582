/*
 * Implements the ownership tree of components. Each owner keeps the list of what it owns, frees
 * it, keeps its published field of the same name pointing at the component, and tells its owned
 * components and free-notification watchers when a component comes or goes. A rename passes the
 * owner's ValidateRename, then SetReference clears the field of the old name and sets the new one.
 * Destruction marks the whole subtree csDestroying first, which makes RemoveComponent and
 * DestroyComponents skip clearing fields and notifying.
 */
#include "platform/Components.h"

#include "platform/FormData.h"

#include <algorithm>

namespace {

// ASCII letters and underscore only; a digit may follow but not start a name.
bool IsIdentStart(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c)
{
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// Keeps each link unique, so one RemoveFreeNotification removes it completely.
void AddOnce(std::vector<TComponent*>& list, TComponent* component)
{
  if (std::find(list.begin(), list.end(), component) == list.end()) list.push_back(component);
}

}  // namespace

bool IsValidIdent(std::string_view name)
{
  // "_Button1" passes; "1Button" fails on its first character; an empty name fails.
  return !name.empty() && IsIdentStart(name[0]) &&
         std::all_of(name.begin(), name.end(), IsIdentChar);
}

TComponent::TComponent(TComponent* owner)
{
  // An ownerless component is in no list; whoever made it must free it.
  if (!owner) return;
  try {
    // If ValidateRename raises, the component was never taken in and FOwner is still null, so the
    // handler below has nothing to undo.
    owner->InsertComponent(this);
  } catch (...) {
    // The owner's Notification failed after taking us in; a component that was never made must
    // not stay in its list, or the owner would free it again.
    if (FOwner) std::erase(FOwner->FComponents, this);
    throw;
  }
}

TComponent::~TComponent()
{
  // Marks this subtree first, so owned components freed below skip clearing fields of an owner
  // that is going away.
  Destroying();
  // Each pass unlinks the last watcher from both lists before telling it, so the loop ends even
  // when Notification does nothing with it.
  while (!FFreeNotifies.empty()) {
    TComponent* watcher = FFreeNotifies.back();
    RemoveFreeNotification(watcher);
    watcher->Notification(this, opRemove);
  }
  // Owned components go before this one leaves its owner; RemoveComponent then tells the owner
  // with opRemove.
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Publish(TPublisher<TComponent>& p)
{
  // The name is stored with the component's class, not as a property.
  p.Property("Name", &TComponent::GetName, &TComponent::SetName).Stored(false);
  p.Property("Tag", &TComponent::GetTag, &TComponent::SetTag).Default(0);
}

TComponent* TComponent::Components(int index) const
{
  // With three components, index 3 raises "List index out of bounds (3)".
  if (index < 0 || index >= ComponentCount())
    throw EListError(Format("List index out of bounds (%d)", index));
  return FComponents[index];
}

int TComponent::ComponentIndex() const
{
  if (!FOwner) return -1;
  const auto& siblings = FOwner->FComponents;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
  // An empty name never matches, so unnamed components, which may be many, are never found by
  // name.
  if (name.empty()) return nullptr;
  for (TComponent* component : FComponents)
    if (SameText(component->FName, name)) return component;
  return nullptr;
}

void TComponent::SetName(const AnsiString& name)
{
  // The comparison is exact, so a change of case alone still renames; an empty name is allowed and
  // valid.
  if (name == FName) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(Format("'%s' is not a valid component name", name));
  // The owner may refuse before anything has changed.
  if (FOwner) FOwner->ValidateRename(this, FName, name);
  // The old name's field is cleared before the new one is set; a component named "Button1" renamed
  // "OK" leaves field Button1 null and field OK pointing here.
  SetReference(false);
  FName = name;
  SetReference(true);
}

void TComponent::ValidateRename(TComponent* component, std::string_view, std::string_view newName)
{
  // A component may keep its own name in another case, since the match is found but is the
  // component itself.
  if (TComponent* existing = FindComponent(newName); existing && existing != component)
    throw EComponentError(Format("A component named %s already exists", newName));
  // The owner's published field of that name must be able to hold the component.
  const TFieldEntry* field = newName.empty() ? nullptr : ClassType().FindField(newName);
  // A field of that name whose class this component does not inherit from would be set to an
  // object it cannot hold.
  if (field && component && !component->InheritsFrom(field->FieldClass()))
    throw EComponentError(Format("Field %s of %s cannot hold a %s", newName, ClassName(),
                                 component->ClassName()));
}

void TComponent::SetReference(bool enable)
{
  // Only an owned, named component has a field to keep.
  if (!FOwner || FName.empty()) return;
  if (const TFieldEntry* field = FOwner->ClassType().FindField(FName))
    field->Set(*FOwner, enable ? this : nullptr);
}

void TComponent::SetDesigning(bool designing)
{
  if (designing)
    Include(csDesigning);
  else
    Exclude(csDesigning);
  for (TComponent* component : FComponents) component->SetDesigning(designing);
}

void TComponent::Destroying()
{
  // The guard ends the recursion when Destroying runs twice, as when a descendant's destructor
  // calls it and TComponent's destructor calls it again.
  if (FComponentState.Contains(csDestroying)) return;
  Include(csDestroying);
  for (TComponent* component : FComponents) component->Destroying();
}

void TComponent::InsertComponent(TComponent* component)
{
  // A null component, or one already owned here, is left alone.
  if (!component || component->FOwner == this) return;
  // The name is checked against the new owner before the old one gives the component up, so a
  // clash leaves it where it was.
  ValidateRename(component, {}, component->FName);
  // Leaving the old owner notifies it and clears its field.
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  FComponents.push_back(component);
  component->FOwner = this;
  component->SetReference(true);
  // A component joining a designed owner is designed too, with everything it owns.
  if (FComponentState.Contains(csDesigning)) component->SetDesigning(true);
  // Notification runs last, with the component fully inserted; if it raises, the constructor's
  // handler removes the component again.
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
  if (!component || component->FOwner != this) return;
  // Watchers hear of the removal while the component is still in the list.
  Notification(component, opRemove);
  // A dying owner's fields may belong to parts of it that are already gone.
  if (!FComponentState.Contains(csDestroying)) component->SetReference(false);
  std::erase(FComponents, component);
  component->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
  // Freed from the back, one per pass, until the list is empty.
  while (!FComponents.empty()) {
    TComponent* component = FComponents.back();
    // A dying owner drops the component without notifying or clearing fields; a living one goes
    // through RemoveComponent.
    if (FComponentState.Contains(csDestroying)) {
      FComponents.pop_back();
      component->FOwner = nullptr;
    } else {
      RemoveComponent(component);
    }
    // FOwner is already null, so the component's destructor does not try to leave this owner
    // again.
    delete component;
  }
}

void TComponent::FreeNotification(TComponent* component)
{
  // A link to itself would make the destructor notify the dying component about itself.
  if (!component || component == this) return;
  // Linked both ways, so whichever component is destroyed first tells the other and removes both
  // links.
  AddOnce(FFreeNotifies, component);
  AddOnce(component->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
  if (!component) return;
  std::erase(FFreeNotifies, component);
  std::erase(component->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
  // The link to a component that is going away is dropped, so it is neither notified again nor
  // reached later.
  if (operation == opRemove) RemoveFreeNotification(component);
  // Every owned component hears of it too; the list may change while they do.
  const std::vector<TComponent*> owned = FComponents;
  for (TComponent* child : owned)
    if (std::find(FComponents.begin(), FComponents.end(), child) != FComponents.end())
      child->Notification(component, operation);
}

void TComponent::GetChildren(const TGetChildProc& proc, TComponent* root)
{
  // Only the root asked about lists children; any other component gives none.
  if (root != this) return;
  for (TComponent* component : FComponents)
    if (!component->HasParent()) proc(component);
}

void TComponent::DefineProperties(TFiler& filer)
{
  inherited::DefineProperties(filer);
  // Shift 0 reads the low 16 bits and 16 the high, as signed values: 0x00640032 gives left 50 and
  // top 100.
  auto half = [this](int shift) -> int16_t { return int16_t(uint32_t(FDesignInfo) >> shift); };
  auto setHalf = [this](int shift, int32_t value) {
    // Replaces one half and keeps the other: setHalf(16, 200) on 0x00640032 gives 0x00C80032.
    const uint32_t mask = 0xFFFFu << shift;
    FDesignInfo = int32_t((uint32_t(FDesignInfo) & ~mask) | ((uint32_t(value) & 0xFFFFu) << shift));
  };
  filer.DefineProperty(
    "Left", [setHalf](TReader& reader) { setHalf(0, reader.ReadInteger()); },
    [half](TWriter& writer) { writer.WriteInteger(half(0)); }, half(0) != 0);
  filer.DefineProperty(
    "Top", [setHalf](TReader& reader) { setHalf(16, reader.ReadInteger()); },
    [half](TWriter& writer) { writer.WriteInteger(half(16)); }, half(16) != 0);
}

void TComponent::ReadState(TReader& reader)
{
  reader.ReadData(this);
}

void TComponent::WriteState(TWriter& writer)
{
  writer.WriteData(this);
}

void TComponent::Loaded()
{
  Exclude(csLoading);
}
