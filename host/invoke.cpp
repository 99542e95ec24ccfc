/*
 * Calls members of an automation object by name through IDispatch. Preparing and executing are
 * separate: PrepareCall and PreparePut look up the name, match it with the type information and
 * check the argument count, and Execute then makes the call. Layout turns the user's values into
 * the arguments Invoke expects and sets up storage for results, and UserArgumentOf maps an error
 * position back to what the user typed. A prepared step holds pointers to the object and its
 * member description, so both must stay unchanged until it has been executed.
 */
#include "invoke.h"

#include <initializer_list>

#include "errors.h"

namespace host {
namespace {

// The order of the kinds is a preference: the first kind with a match wins, wherever it stands in
// the member list. The result points into that list.
const MemberInfo* Find(const DispObject& object, DISPID dispid, std::initializer_list<INVOKEKIND> kinds)
{
    for (INVOKEKIND kind : kinds)
        for (const MemberInfo& member : object.members)
            if (member.dispid == dispid && member.kind == kind) return &member;
    return nullptr;
}

// Asks the object itself and not the member list, so a name missing from the type information can
// still be called.
DISPID LookupName(DispObject& object, const std::string& name)
{
    WString wide = FromUtf8(name);
    LPOLESTR names[] = {wide.data()};
    DISPID dispid = DISPID_UNKNOWN;
    HRESULT hr = object.dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid);
    if (FAILED(hr)) throw Failure(object.progId + " has no member '" + name + "': " + DescribeHResult(hr));
    return dispid;
}

// Parameters that travel in rgvarg: all but the retval, which comes back
// through pVarResult.
std::vector<const ParamInfo*> Positional(const MemberInfo& member)
{
    std::vector<const ParamInfo*> params;
    for (const ParamInfo& param : member.params)
        if (!param.IsRetval()) params.push_back(&param);
    return params;
}

std::string InParamList(const MemberInfo& member)
{
    std::string list;
    for (const ParamInfo& param : member.params) {
        if (!param.IsIn()) continue;
        list += (list.empty() ? "" : ", ") + param.name;
    }
    return list;
}

// The reference owns nothing; the storage must outlive the call it is passed to.
VARIANT ReferenceTo(VARIANT* storage, VARTYPE base)
{
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | base;
    // Every union member starts at the same address, so one pointer serves
    // each base type; a VARIANT* points at the whole variant.
    ref.byref = base == VT_VARIANT ? static_cast<void*>(storage) : static_cast<void*>(&storage->llVal);
    return ref;
}

// Declared types the host can allocate storage for; anything else is
// offered as a VARIANT for the server to fill as it likes.
VARTYPE StorageType(const ParamInfo& param)
{
    // An unknown type, void and DECIMAL take the VARIANT route. A DECIMAL fills nearly the whole
    // variant and has no place in the union at llVal.
    return param.vt == VT_EMPTY || param.vt == VT_VOID || param.vt == VT_DECIMAL ? static_cast<VARTYPE>(VT_VARIANT) : param.vt;
}

// Positions count [in] parameters from 1. With [in] a, [out] b, [in] c, position 2 gives "argument
// 2, c".
std::string ArgumentText(const MemberInfo* member, size_t position)
{
    std::string text = "argument " + std::to_string(position);
    if (!member) return text;
    size_t ordinal = 0;
    for (const ParamInfo& param : member->params)
        if (param.IsIn() && ++ordinal == position) return text + ", " + param.name;
    return text;
}

// Builds the arguments of one call and remembers where its out parameters land. It keeps
// references to the call and the store, so both must outlive it, and it has to live itself until
// the results are copied.
class Layout {
public:
    Layout(const PreparedInvoke& call, ValueStore& store) : call_(call), store_(store) {}

    // Arguments in declaration order.
    std::vector<VARIANT> args;
    // Out parameters: where the server leaves them.
    struct Pending {
        // Points into the member's own parameter list; Execute matches by this address, not by
        // name.
        const ParamInfo* param;
        VARIANT* storage;
    };
    std::vector<Pending> outs;
    // Each variant is allocated separately, so references to it stay valid when the vector grows.
    std::vector<std::unique_ptr<Variant>> outStorage;

    // Without a description the user's values go through in order, with no out storage and no
    // conversion.
    void Build()
    {
        if (!call_.member) {
            for (size_t i = 0; i < call_.args.size(); ++i) args.push_back(Value(nullptr, call_.args[i], i + 1));
            return;
        }
        std::vector<const ParamInfo*> positional = Positional(*call_.member);
        // Pass every parameter up to the last one the host must supply
        // storage for or the user gave; omitted ones in between are marked
        // missing, trailing omitted ones are left off.
        size_t count = 0, inSeen = 0;
        // Given [in] a, [out] b, [in] c and one value, count ends at 2 and c is left off. Given
        // [in] a, [in] b, [out] c and one value, it ends at 3, and b is passed as missing.
        for (size_t j = 0; j < positional.size(); ++j) {
            if (positional[j]->IsIn()) {
                if (++inSeen <= call_.args.size()) count = j + 1;
            } else {
                count = j + 1;
            }
        }
        size_t nextArg = 0;
        for (size_t j = 0; j < count; ++j) {
            const ParamInfo& param = *positional[j];
            if (!param.IsIn()) {
                args.push_back(OutStorage(param));
                continue;
            }
            Literal missing;
            missing.kind = Literal::Kind::Missing;
            const Literal& literal = nextArg < call_.args.size() ? call_.args[nextArg] : missing;
            // Counted up before the call below, which wants the position from 1.
            ++nextArg;
            args.push_back(Value(&param, literal, nextArg));
        }
    }

    // One [in] value, `position` counting the user's arguments from 1.
    VARIANT Value(const ParamInfo* param, const Literal& literal, size_t position)
    {
        // The store owns the value; what is returned is a plain copy of the struct sharing its
        // contents, so it must not be cleared separately.
        VARIANT* value = store_.Add();
        LiteralToVariant(literal, value);
        if (param && literal.kind == Literal::Kind::Text && !param->enumMembers.empty()) {
            // Enumerations may be given by their members' names, as the
            // type library spells them.
            for (const auto& [name, number] : param->enumMembers) {
                // A text that matches no member name stays a text.
                if (!EqualsNoCase(FromUtf8(name), FromUtf8(literal.text))) continue;
                VariantClear(value);
                value->vt = VT_I4;
                value->lVal = number;
                break;
            }
        }
        // A missing argument is passed by value even where a reference is declared, as its marker
        // is an error code that has no form in the declared type.
        if (literal.kind == Literal::Kind::Missing || !param || !param->byRef) return *value;

        VARTYPE base = StorageType(*param);
        VARIANT* storage = value;
        // A typed reference lets the server read the storage directly, so the value must really
        // have that type. The conversion happens here for that reason.
        if (base != VT_VARIANT) {
            storage = store_.Add();
            HRESULT hr = VariantChangeType(storage, value, 0, base);
            if (FAILED(hr))
                throw Failure(call_.name + " failed: " + DescribeHResult(hr) + " (" +
                              ArgumentText(call_.member, position) + ": not convertible to " + param->typeName + ")");
        }
        // An [in, out] parameter is shown afterwards from the same storage it was passed in.
        if (param->IsOut()) outs.push_back({param, storage});
        return ReferenceTo(storage, base);
    }

private:
    VARIANT OutStorage(const ParamInfo& param)
    {
        VARTYPE base = StorageType(param);
        outStorage.push_back(std::make_unique<Variant>());
        VARIANT* storage = outStorage.back()->Get();
        // The variant starts out empty, so setting the type is enough: a number reads as 0 and a
        // BSTR as null.
        if (base != VT_VARIANT) storage->vt = base;  // a zero value of the declared type
        outs.push_back({&param, storage});
        return ReferenceTo(storage, base);
    }

    const PreparedInvoke& call_;
    ValueStore& store_;
};

// For an exception the server's own code and description take precedence. Its code is used only if
// it is a failure code, and the thread's error information serves when the description is empty.
std::string FailureText(const PreparedInvoke& call, HRESULT hr, ExcepInfo& excep, UINT argCount, UINT argErr)
{
    HRESULT code = hr;
    std::string description;
    if (hr == DISP_E_EXCEPTION) {
        excep.FillIn();
        if (FAILED(excep.scode)) code = excep.scode;
        if (excep.bstrDescription) description = ToUtf8(excep.bstrDescription, SysStringLen(excep.bstrDescription));
        if (description.empty()) description = TakeErrorInfoDescription();
    }
    std::string text = call.name + " failed: " + (description.empty() ? DescribeHResult(code) : HexCode(code) + " " + description);
    // For these two codes Invoke reports which argument was at fault. A put has only its value, so
    // no position is worked out.
    if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTOPTIONAL) {
        if (call.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
            text += " (the value)";
        else if (size_t position = UserArgumentOf(call.member, argCount, argErr))
            text += " (" + ArgumentText(call.member, position) + ")";
    }
    return text;
}

}  // namespace

// Answers 0 when the position is out of range or belongs to a parameter the host supplied. For
// [in] a, [out] b, [in] c with three arguments, argErr 0 is index 2, which is the user's argument
// 2; argErr 1 is b and gives 0.
size_t UserArgumentOf(const MemberInfo* member, UINT argCount, UINT argErr)
{
    // Also catches the starting value of argErr, the largest UINT, which remains if the server
    // names no argument.
    if (argErr >= argCount) return 0;
    size_t index = argCount - 1 - argErr;  // rgvarg holds the arguments last first
    if (!member) return index + 1;
    std::vector<const ParamInfo*> positional = Positional(*member);
    if (index >= positional.size() || !positional[index]->IsIn()) return 0;
    size_t ordinal = 0;
    for (size_t j = 0; j <= index; ++j)
        if (positional[j]->IsIn()) ++ordinal;
    return ordinal;
}

// Only too many arguments are refused here. Whether one that was left out is really optional is
// for the server to decide.
PreparedInvoke PrepareCall(DispObject& object, const std::string& name, std::vector<Literal> args)
{
    PreparedInvoke call;
    call.object = &object;
    call.name = name;
    call.dispid = LookupName(object, name);
    call.member = Find(object, call.dispid, {INVOKE_FUNC, INVOKE_PROPERTYGET});
    if (!call.member && Find(object, call.dispid, {INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF}))
        throw UsageError(name + " is a property that can only be set (use --put, or put in a script)");
    if (call.member) {
        // From here on messages use the spelling of the type information, whatever case the user
        // typed.
        call.name = call.member->name;
        call.flags = call.member->kind == INVOKE_FUNC ? DISPATCH_METHOD : DISPATCH_PROPERTYGET;
        size_t takes = call.member->InCount();
        if (args.size() > takes) {
            std::string what = takes == 0 ? "no arguments"
                             : std::to_string(takes) + (takes == 1 ? " argument (" : " arguments (") + InParamList(*call.member) + ")";
            throw UsageError(call.name + " takes " + what + ", " + std::to_string(args.size()) + " given");
        }
    } else {
        // Not described: let the server decide what the name means.
        call.flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    }
    call.args = std::move(args);
    return call;
}

// A member without a description is still tried as an ordinary put. The setters are looked for
// first because a getter shares its dispid, and a property having both must not be refused.
PreparedInvoke PreparePut(DispObject& object, const std::string& name, Literal value)
{
    if (value.kind == Literal::Kind::Missing) throw UsageError("a value for " + name + " cannot be omitted");
    PreparedInvoke put;
    put.object = &object;
    put.name = name;
    put.dispid = LookupName(object, name);
    put.flags = DISPATCH_PROPERTYPUT;
    if (const MemberInfo* member = Find(object, put.dispid, {INVOKE_PROPERTYPUT})) {
        put.member = member;
    } else if (const MemberInfo* member = Find(object, put.dispid, {INVOKE_PROPERTYPUTREF})) {
        // Only a by-reference setter is offered: a put would not be found.
        put.member = member;
        put.flags = DISPATCH_PROPERTYPUTREF;
    } else if (const MemberInfo* member = Find(object, put.dispid, {INVOKE_FUNC, INVOKE_PROPERTYGET})) {
        throw UsageError(member->name + " cannot be set: it is a " + KindName(member->kind));
    }
    if (put.member) put.name = put.member->name;
    put.args.push_back(std::move(value));
    return put;
}

// Makes one prepared call and answers its results in declaration order; a put answers none. Input
// values go into the store and outlive this function, while storage for pure out parameters ends
// with the layout.
std::vector<Output> Execute(const PreparedInvoke& call, ValueStore& store)
{
    Layout layout(call, store);
    bool isPut = call.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    if (isPut) {
        // The value is the last declared parameter: a reference to storage
        // of its type when the setter takes one.
        const ParamInfo* valueParam = call.member && !call.member->params.empty() ? &call.member->params.back() : nullptr;
        layout.args.push_back(layout.Value(valueParam, call.args.front(), 1));
    } else {
        layout.Build();
    }

    // Invoke wants the arguments last first. These are plain copies of the structs, so nothing is
    // freed through them.
    std::vector<VARIANT> reversed(layout.args.rbegin(), layout.args.rend());
    // A put must pass its value as the one named argument with this dispid, also when it is set by
    // reference.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), isPut ? &named : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};

    SetErrorInfo(0, nullptr);  // a description found later must be this call's
    ExcepInfo excep;
    Variant result;
    UINT argErr = static_cast<UINT>(-1);
    HRESULT hr = call.object->dispatch->Invoke(call.dispid, IID_NULL, LOCALE_USER_DEFAULT, call.flags, &params,
                                               isPut ? nullptr : result.Get(), &excep, &argErr);
    if (FAILED(hr)) throw Failure(FailureText(call, hr, excep, params.cArgs, argErr));

    std::vector<Output> outputs;
    if (isPut) return outputs;
    bool resultShown = false;
    if (call.member) {
        for (const ParamInfo& param : call.member->params) {
            if (param.IsRetval()) {
                // The result can be moved because a member has one return value; the flag then
                // keeps the moved variant from being looked at again below.
                outputs.push_back({param.name, std::make_unique<Variant>(std::move(result))});
                resultShown = true;
                continue;
            }
            for (const auto& pending : layout.outs) {
                if (pending.param != &param) continue;
                auto copy = std::make_unique<Variant>();
                // A copy is needed, as the storage belongs to the layout or the store.
                VariantCopy(copy->Get(), pending.storage);
                outputs.push_back({param.name, std::move(copy)});
            }
        }
    }
    // Covers members without a description or a declared return value: whatever the server
    // answered is shown under a fixed name, and an empty answer is left out.
    if (!resultShown && result->vt != VT_EMPTY) outputs.push_back({"result", std::make_unique<Variant>(std::move(result))});
    return outputs;
}

}  // namespace host
