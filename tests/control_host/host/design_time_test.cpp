// The host at design time: the control's verb list (its own or the class's registered verbs),
// performing a verb between disabled and restored windows, the designer told of changes, and the
// about box.
#include "tests/control_host/host/HostFixture.h"

#include "platform/Lists.h"

namespace control_host_test {
namespace {

using ::testing::ElementsAre;

// Counts each Modified notification the form passes on to its designer; the tests reset and read
// Modifications directly.
class TDesigner : public IDesignerHook {
public:
  void Modified() override { ++Modifications; }
  int Modifications = 0;
};

// Verbs registered for the scripted control's class while it lives, as "name,menu flags,attributes"
// values of the class's Verb key.
class TRegisteredVerbs {
public:
  // Each pair is a subkey number and its value; each value becomes the default value of
  // CLSID\{class}\Verb\<number> under HKEY_CLASSES_ROOT.
  explicit TRegisteredVerbs(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& verbs)
  {
    for (const auto& [number, value] : verbs) {
      const std::wstring key = KeyName() + L"\\" + number;
      HKEY handle = nullptr;
      // RegCreateKeyExW also creates any missing CLSID and Verb keys on the way, so the class
      // needs no registration beforehand.
      EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0,
                                               KEY_WRITE, nullptr, &handle, nullptr));
      // The byte count includes the terminating null. For example, L"&Open,0,2" has 9 characters,
      // so 10 wide characters give 20 bytes.
      RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     DWORD((wcslen(value) + 1) * sizeof(wchar_t)));
      RegCloseKey(handle);
    }
  }
  // Deletes the class's whole CLSID key, not just Verb, so registered verbs never carry over into
  // later tests.
  ~TRegisteredVerbs()
  {
    const std::wstring clsid = L"CLSID\\" + ClassName();
    RegDeleteTreeW(HKEY_CLASSES_ROOT, clsid.c_str());
  }
  // Copying is deleted so the key is deleted exactly once.
  TRegisteredVerbs(const TRegisteredVerbs&) = delete;
  TRegisteredVerbs& operator=(const TRegisteredVerbs&) = delete;

private:
  static std::wstring ClassName()
  {
    // 40 wide characters hold the 38-character braced GUID text plus its terminator.
    wchar_t text[40];
    StringFromGUID2(CLSID_ScriptedControl, text, 40);
    return text;
  }
  static std::wstring KeyName() { return L"CLSID\\" + ClassName() + L"\\Verb"; }
};

// Renders each entry as "name = number", taking the number from the entry's object slot. This lets
// one list comparison check both the verb text and its verb number; for example, the properties
// verb shows as "Properties... = -7".
std::vector<std::string> Texts(const TStringList& list)
{
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i)
    texts.push_back(list[i] + " = " + std::to_string(ObjectAsNumber(list.GetObject(i))));
  return texts;
}

class DesignTimeTest : public HostTest {
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    // Set on NextScript before NewActiveHost, so the control built next answers OtherVerbResult
    // with S_OK.
    Factory->NextScript.OtherVerbResult = S_OK;
    Host = NewActiveHost();
    // Left 10, top 20, width 100 and height 50, which the verb test expects as the rectangle {10,
    // 20, 110, 70}.
    Host->SetBounds(10, 20, 100, 50);
    Form->SetDesigner(&Designer);
    Form->Show();
    // A second top-level window, so the tests can check that a verb disables and then re-enables
    // windows besides the host's own form.
    Other = new TForm(Application());
    Other->SetBounds(500, 0, 100, 100);
    Other->Show();
    // The form starts active, so the tests can check that activation comes back to it after a
    // verb.
    SetActiveWindow(Form->GetHandle());
  }
  void TearDown() override
  {
    // The form holds only a pointer to the fixture's Designer, so it is cleared before the base
    // teardown runs.
    Form->SetDesigner(nullptr);
    HostTest::TearDown();
  }

  TTestHost* Host = nullptr;
  TForm* Other = nullptr;
  TDesigner Designer;
};

// Verbs -------------------------------------------------------------------------------------------

TEST_F(DesignTimeTest, TheVerbListHasTheContainerMenuVerbsWithoutAcceleratorMarks)
{
  TControlScript& script = Control().Script;
  script.EnumVerbsResult = S_OK;
  script.Verbs = {{0, L"&Edit", 0, OLEVERBATTRIB_ONCONTAINERMENU},
                  {OLEIVERB_PROPERTIES, L"&Properties...",  0,
                   OLEVERBATTRIB_ONCONTAINERMENU | OLEVERBATTRIB_NEVERDIRTIES},
                  {2, L"Hidden", 0, OLEVERBATTRIB_NEVERDIRTIES},
                  {3, L"Save && &Close", 0, OLEVERBATTRIB_ONCONTAINERMENU}};
  TStringList verbs;
  // A stale entry shows that the list is emptied before it is filled.
  verbs.Add("stale");
  Host->GetObjectVerbs(verbs);
  // Only verbs with OLEVERBATTRIB_ONCONTAINERMENU appear, so "Hidden" is dropped. A single & is
  // removed, && becomes &, and each entry keeps its verb number.
  EXPECT_THAT(Texts(verbs), ElementsAre("Edit = 0", "Properties... = -7", "Save & Close = 3"));
  // Every enumerator handed out has been released again by the time the list is built.
  EXPECT_EQ(0, Control().HandedOut().VerbEnumerators);

  // When EnumVerbs fails, the list ends up empty even though it still held the earlier verbs.
  script.EnumVerbsResult = E_FAIL;
  Host->GetObjectVerbs(verbs);
  EXPECT_EQ(0, verbs.Count());
}

TEST_F(DesignTimeTest, AControlThatDefersToTheRegistryGetsTheClasssRegisteredVerbs)
{
  TStringList verbs;
  // With nothing registered for the class yet, deferring to the registry yields no verbs.
  Host->GetObjectVerbs(verbs);
  EXPECT_EQ(0, verbs.Count());

  // The last field is the attributes. "Secret" has 0, without the on-container-menu bit (2), so it
  // is filtered out; "Open" (2) and "Print" (3) carry that bit.
  const TRegisteredVerbs registered({{L"0", L"&Open,0,2"}, {L"1", L"&Secret,0,0"},
                                     {L"2", L"&Print && Go,0,3"}});
  Host->GetObjectVerbs(verbs);
  EXPECT_THAT(Texts(verbs), ElementsAre("Open = 0", "Print & Go = 2"));
}

TEST_F(DesignTimeTest, AVerbRunsWithTheOtherWindowsDisabledAndGivesTheActiveWindowBack)
{
  bool formEnabled = true, otherEnabled = true;
  // The hook runs inside DoVerb(-7), which BrowseProperties issues, and records both windows'
  // state while the verb is running.
  Control().Script.Hooks.push_back({"IOleObject::DoVerb(-7)", [&] {
                                      formEnabled = IsWindowEnabled(Form->GetHandle());
                                      otherEnabled = IsWindowEnabled(Other->GetHandle());
                                      // The verb's own window takes the activation away.
                                      SetActiveWindow(Other->GetHandle());
                                    }});
  Host->BrowseProperties();
  EXPECT_FALSE(formEnabled);
  EXPECT_FALSE(otherEnabled);
  // Once the verb returns, both windows are enabled again.
  EXPECT_TRUE(IsWindowEnabled(Form->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(Other->GetHandle()));
  // Even though the hook moved activation to Other, activation and focus come back to Form.
  EXPECT_EQ(Form->GetHandle(), GetActiveWindow());
  EXPECT_EQ(Form->GetHandle(), GetFocus());

  const TVerbCall& verb = Control().Record.Verbs.back();
  EXPECT_EQ(OLEIVERB_PROPERTIES, verb.Verb);
  EXPECT_TRUE(verb.Site);
  EXPECT_EQ(Form->GetHandle(), verb.Parent);
  ASSERT_TRUE(verb.Position);
  // The host's bounds in the form's client coordinates: 10 + 100 = 110 and 20 + 50 = 70.
  const RECT bounds{10, 20, 110, 70};
  EXPECT_TRUE(EqualRect(&bounds, &*verb.Position));
}

TEST_F(DesignTimeTest, TheDesignerHearsOfAVerbThatLeftTheControlChanged)
{
  const struct {
    HRESULT Dirty;
    int Modifications;
  } rows[] = {{S_FALSE, 0}, {S_OK, 1}, {E_UNEXPECTED, 1}};
  for (const auto& row : rows) {
    Designer.Modifications = 0;
    Control().Script.IsDirtyResult = row.Dirty;
    Host->DoObjectVerb(1);
    EXPECT_EQ(row.Modifications, Designer.Modifications) << std::hex << row.Dirty;
  }
}

TEST_F(DesignTimeTest, AFailingVerbRaisesAfterTheWindowsAreBack)
{
  // Verb 1 fails with E_NOTIMPL. IsDirty says the control changed, which shows that a failing verb
  // skips the designer anyway.
  Control().Script.OtherVerbResult = E_NOTIMPL;
  Control().Script.IsDirtyResult = S_OK;
  try {
    Host->DoObjectVerb(1);
    // Reached only if the failing verb did not raise.
    ADD_FAILURE();
  } catch (const EOleSysError& error) {
    EXPECT_EQ(E_NOTIMPL, error.ErrorCode);
  }
  EXPECT_TRUE(IsWindowEnabled(Form->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(Other->GetHandle()));
  EXPECT_EQ(Form->GetHandle(), GetActiveWindow());
  EXPECT_EQ(0, Designer.Modifications);
}

TEST_F(DesignTimeTest, TheAboutBoxIsTheControlsMethodWithoutArguments)
{
  // An empty entry registers the method so that the invoke is answered.
  Control().Script.Methods[DISPID_ABOUTBOX] = {};
  Host->ShowAboutBox();
  const TInvokeCall& call = Control().Record.Invokes.back();
  EXPECT_EQ(DISPID_ABOUTBOX, call.Id);
  EXPECT_EQ(DISPATCH_METHOD, call.Flags);
  EXPECT_EQ(0u, call.ArgumentCount);
}

TEST_F(DesignTimeTest, OnlyAFormWithADesignerIsTold)
{
  Host->DesignModified();
  EXPECT_EQ(1, Designer.Modifications);
  Form->SetDesigner(nullptr);
  Host->DesignModified();
  // An unparented host has no form, and so no designer to tell.
  Host->SetParent(nullptr);
  Host->DesignModified();
  EXPECT_EQ(1, Designer.Modifications);
}

TEST_F(HostTest, AnUnavailableHostPerformsNoVerbAndListsNone)
{
  // The class is not registered, so NewHost yields a host without a control; every call below
  // returns without raising.
  Factory->CreateResult = REGDB_E_CLASSNOTREG;
  TTestHost* host = NewHost();
  TDesigner designer;
  Form->SetDesigner(&designer);
  Form->Show();
  host->DoObjectVerb(0);
  host->BrowseProperties();
  host->ShowAboutBox();
  TStringList verbs;
  verbs.Add("stale");
  host->GetObjectVerbs(verbs);
  EXPECT_EQ(0, verbs.Count());
  EXPECT_EQ(0, designer.Modifications);
  EXPECT_TRUE(IsWindowEnabled(Form->GetHandle()));
  Form->SetDesigner(nullptr);
}

}  // namespace
}  // namespace control_host_test
