// The public calls of the connection family: each goes to the backend in
// use when it offers the family (backend/calls.h), else to the simulated
// network's own, renamed sim_<Name> by sim_names.h.  Built with
// SIM_BACKEND_DISPATCH, so the names here are the public ones.
#include "calls.h"
#include "dispatch.h"

decltype(::WNetAddConnection3W) sim_WNetAddConnection3W;
decltype(::WNetAddConnection2W) sim_WNetAddConnection2W;
decltype(::WNetCancelConnection2W) sim_WNetCancelConnection2W;

#define DISPATCH(name, ...) \
    sim::backend::Dispatch<&sim::backend::MprCalls::name>(sim::backend::Mpr(), sim_##name, __VA_ARGS__)

DWORD WINAPI WNetAddConnection3W(HWND hwndOwner, LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName,
                                 DWORD dwFlags)
{
    return DISPATCH(WNetAddConnection3W, hwndOwner, lpNetResource, lpPassword, lpUserName, dwFlags);
}

DWORD WINAPI WNetAddConnection2W(LPNETRESOURCEW lpNetResource, LPCWSTR lpPassword, LPCWSTR lpUserName, DWORD dwFlags)
{
    return DISPATCH(WNetAddConnection2W, lpNetResource, lpPassword, lpUserName, dwFlags);
}

DWORD WINAPI WNetCancelConnection2W(LPCWSTR lpName, DWORD dwFlags, BOOL fForce)
{
    return DISPATCH(WNetCancelConnection2W, lpName, dwFlags, fForce);
}
