// The objects a run of the host creates and the values it hands them.
//
// Servers keep bit-for-bit copies of some settings (a VARIANT holding our
// BSTR, a pointer to our BSTR) without taking ownership, exactly as they may
// on Windows where the reporting application keeps its values for the
// program's lifetime.  So every value given to a server stays here, at a
// fixed address, until every object has been released.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com_ptr.h"
#include "members.h"

namespace host {

struct DispObject {
    std::string progId;
    ComPtr<IDispatch> dispatch;
    ComPtr<ITypeInfo> typeInfo;       // empty when the class offers none
    std::vector<MemberInfo> members;  // from typeInfo
};

class ValueStore {
public:
    // A fresh VT_EMPTY variant that stays where it is until Clear().
    VARIANT* Add();
    void Clear() { values_.clear(); }

private:
    std::vector<std::unique_ptr<Variant>> values_;
};

class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { Close(); }

    // One object per ProgID, created at first use and kept, so settings a
    // server keeps module-wide carry over from one call to the next.
    // Throws Failure when the class cannot be found or created.
    DispObject& Object(const std::string& progId);
    ValueStore& Values() { return values_; }

    // Objects a script kept under a name of its own (an object a member
    // returned); naming one again replaces it.  Null when nothing has that name.
    void Keep(const std::string& name, ComPtr<IDispatch> dispatch);
    DispObject* Kept(const std::string& name);

    // Releases the objects, then the values they may still point at.
    void Close();

private:
    std::vector<std::unique_ptr<DispObject>> objects_;
    std::vector<std::unique_ptr<DispObject>> kept_;
    ValueStore values_;
};

// A new object of the class, with its type information read.  Throws Failure.
std::unique_ptr<DispObject> CreateObject(const std::string& progId);

// An object the caller already has, with its type information read.
std::unique_ptr<DispObject> DescribeObject(const std::string& progId, ComPtr<IDispatch> dispatch);

}  // namespace host
