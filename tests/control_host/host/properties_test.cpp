// Property access by DISPID: what each typed setter sends (variant type, value, flags, the named
// argument), what the getters take, and the errors of a failing control.
#include "tests/control_host/host/HostFixture.h"

#include <functional>

namespace control_host_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PropertyTest : public HostTest {
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    Host = NewActiveHost();
  }

  // The one Invoke a setter made.
  const TInvokeCall& LastInvoke() const { return Control().Record.Invokes.back(); }

  TTestHost* Host = nullptr;
};

TEST_F(PropertyTest, SettersSendTheirTypeByPutAndInterfacesByReferenceWhereTheyMust)
{
  IDispatch* dispatch = static_cast<IDispatch*>(Host);
  struct TCase {
    const char* Name;
    std::function<void(TTestHost&)> Set;
    VARTYPE Type;
    WORD Flags;
    std::function<bool(const VARIANT&)> Value;
  };
  const TCase cases[] = {
    {"Integer", [](TTestHost& h) { h.SetIntegerProp(1, -7); }, VT_I4, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.lVal == -7; }},
    {"Byte", [](TTestHost& h) { h.SetByteProp(1, 200); }, VT_I4, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.lVal == 200; }},
    {"ShortInt", [](TTestHost& h) { h.SetShortIntProp(1, -5); }, VT_I4, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.lVal == -5; }},
    {"Word", [](TTestHost& h) { h.SetWordProp(1, 65535); }, VT_I4, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.lVal == 65535; }},
    {"Smallint", [](TTestHost& h) { h.SetSmallintProp(1, -300); }, VT_I2, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.iVal == -300; }},
    {"Color", [](TTestHost& h) { h.SetTColorProp(1, clBtnFace); }, VT_I4, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.lVal == clBtnFace; }},
    {"WordBool", [](TTestHost& h) { h.SetWordBoolProp(1, 1); }, VT_BOOL, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.boolVal == VARIANT_TRUE; }},
    {"Single", [](TTestHost& h) { h.SetSingleProp(1, 1.5f); }, VT_R4, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.fltVal == 1.5f; }},
    {"Double", [](TTestHost& h) { h.SetDoubleProp(1, 2.25); }, VT_R8, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.dblVal == 2.25; }},
    {"Date", [](TTestHost& h) { h.SetTDateTimeProp(1, 45000.5); }, VT_DATE, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return v.date == 45000.5; }},
    {"Currency", [](TTestHost& h) { h.SetCurrencyProp(1, CY{{12345, 0}}); }, VT_CY,
     DISPATCH_PROPERTYPUT, [](const VARIANT& v) { return v.cyVal.int64 == 12345; }},
    {"Comp", [](TTestHost& h) { h.SetCompProp(1, int64_t(1) << 40); }, VT_I8,
     DISPATCH_PROPERTYPUT, [](const VARIANT& v) { return v.llVal == int64_t(1) << 40; }},
    {"WideString", [](TTestHost& h) { h.SetWideStringProp(1, WideString(L"text")); }, VT_BSTR,
     DISPATCH_PROPERTYPUT, [](const VARIANT& v) { return std::wstring(v.bstrVal) == L"text"; }},
    {"String", [](TTestHost& h) { h.SetStringProp(1, "caf\xe9"); }, VT_BSTR, DISPATCH_PROPERTYPUT,
     [](const VARIANT& v) { return std::wstring(v.bstrVal) == L"caf\u00e9"; }},
    {"IUnknown", [&](TTestHost& h) { h.SetIUnknownProp(1, dispatch); }, VT_UNKNOWN,
     DISPATCH_PROPERTYPUT, [](const VARIANT&) { return true; }},
    {"IDispatch", [&](TTestHost& h) { h.SetIDispatchProp(1, dispatch); }, VT_DISPATCH,
     DISPATCH_PROPERTYPUTREF, [](const VARIANT&) { return true; }},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const int32_t refs = Host->ComRefs();
    test.Set(*Host);
    const TInvokeCall& call = LastInvoke();
    EXPECT_EQ(1, call.Id);
    EXPECT_EQ(test.Flags, call.Flags);
    EXPECT_THAT(call.Named, ElementsAre(DISPID_PROPERTYPUT));
    ASSERT_EQ(1u, call.Arguments.size());
    EXPECT_EQ(test.Type, call.Arguments[0].Type);
    if (call.Arguments[0].Interface)
      EXPECT_EQ(static_cast<const void*>(dispatch), call.Arguments[0].Interface);
    else
      EXPECT_TRUE(test.Value(call.Arguments[0].Value.Get()));
    // An interface is handed over without a reference of the host's own; the control keeps the
    // one it took, and gives it back when the property changes.
    Control().Script.Properties.erase(1);
    EXPECT_EQ(refs, Host->ComRefs());
  }
}

TEST_F(PropertyTest, AnEmptyWideStringGoesAsANullString)
{
  bool nullString = false;
  Control().Script.Methods[1] = [&](WORD, DISPPARAMS& params, VARIANT*) {
    nullString = params.cArgs == 1 && params.rgvarg[0].vt == VT_BSTR && !params.rgvarg[0].bstrVal;
    return S_OK;
  };
  Host->SetWideStringProp(1, WideString());
  EXPECT_TRUE(nullString);
}

TEST_F(PropertyTest, GettersTakeTheirValueAndConvertOnlyWhereAValueCannotBeTaken)
{
  Control().Script.Properties[1] = TVariant(-123456);
  Control().Script.Properties[2] = TVariant(L"text");
  Control().Script.Properties[3] = TVariant(2.5);
  Control().Script.Properties[4] = TVariant(true);
  EXPECT_EQ(-123456, Host->GetIntegerProp(1));
  EXPECT_EQ(uint8_t(-123456), Host->GetByteProp(1));
  EXPECT_EQ(uint16_t(-123456), Host->GetWordProp(1));
  EXPECT_EQ(L"text", Host->GetWideStringProp(2));
  EXPECT_EQ("text", Host->GetStringProp(2));
  EXPECT_EQ(2.5, Host->GetDoubleProp(3));
  EXPECT_EQ(2, Host->GetCompProp(3));  // rounded half to even
  EXPECT_EQ(VARIANT_TRUE, Host->GetWordBoolProp(4));
  // A number read as text is its text; a number read as an interface is none.
  EXPECT_EQ(L"2.5", Host->GetWideStringProp(3));
  EXPECT_EQ(nullptr, Host->GetIDispatchProp(1).Get());
  EXPECT_EQ(VT_R8, Host->GetOleVariantProp(3).vt);
  EXPECT_THAT(Control().Record.Invokes.back().Named, IsEmpty());
  EXPECT_EQ(DISPATCH_PROPERTYGET, Control().Record.Invokes.back().Flags);
}

TEST_F(PropertyTest, AFailingControlRaisesItsOwnDescriptionOrItsStatus)
{
  TInvokeFailure exception;
  exception.Source = L"Scripted";
  exception.Description = L"No such thing";
  exception.HelpContext = 77;
  exception.Code = E_INVALIDARG;
  Control().Script.InvokeFailures[1] = exception;
  try {
    Host->GetIntegerProp(1);
    FAIL() << "no error";
  } catch (const EOleException& error) {
    EXPECT_EQ("No such thing", error.Message);
    EXPECT_EQ("Scripted", error.Source);
    EXPECT_EQ(77, error.HelpContext);
    EXPECT_EQ(E_INVALIDARG, error.ErrorCode);
  }
  TInvokeFailure status;
  status.Result = DISP_E_TYPEMISMATCH;
  Control().Script.InvokeFailures[2] = status;
  try {
    Host->SetIntegerProp(2, 1);
    FAIL() << "no error";
  } catch (const EOleException&) {
    FAIL() << "not an exception of the control's";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(DISP_E_TYPEMISMATCH, error.ErrorCode);
  }
}

TEST_F(HostTest, AnUnavailableHostWritesNothingAndReadsEmptyValues)
{
  Factory->CreateResult = REGDB_E_CLASSNOTREG;
  TTestHost* host = NewHost();
  EXPECT_NO_THROW(host->SetIntegerProp(1, 5));
  EXPECT_NO_THROW(host->SetStringProp(1, "x"));
  EXPECT_EQ(0, host->GetIntegerProp(1));
  EXPECT_EQ(L"", host->GetWideStringProp(1));
  EXPECT_EQ(0, Factory->Instances());
}

}  // namespace
}  // namespace control_host_test
