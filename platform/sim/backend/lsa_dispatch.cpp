// The public security-authority calls: each goes to the backend in use when
// it offers them (which hands on the policies and result blocks it did not
// hand out), else to the simulated network's own.  Built with
// SIM_BACKEND_DISPATCH, so the names here are the public ones.
#include "calls.h"
#include "dispatch.h"

#define DISPATCH(name, ...) \
    sim::backend::DispatchOrSimulate<&sim::backend::LsaCalls::name>(sim::backend::Lsa(), sim_##name, __VA_ARGS__)

NTSTATUS NTAPI LsaOpenPolicy(PLSA_UNICODE_STRING SystemName, PLSA_OBJECT_ATTRIBUTES ObjectAttributes,
                             ACCESS_MASK DesiredAccess, PLSA_HANDLE PolicyHandle)
{
    return DISPATCH(LsaOpenPolicy, SystemName, ObjectAttributes, DesiredAccess, PolicyHandle);
}

NTSTATUS NTAPI LsaClose(LSA_HANDLE ObjectHandle) { return DISPATCH(LsaClose, ObjectHandle); }

NTSTATUS NTAPI LsaFreeMemory(PVOID Buffer) { return DISPATCH(LsaFreeMemory, Buffer); }

NTSTATUS NTAPI LsaQueryInformationPolicy(LSA_HANDLE PolicyHandle, POLICY_INFORMATION_CLASS InformationClass,
                                         PVOID* Buffer)
{
    return DISPATCH(LsaQueryInformationPolicy, PolicyHandle, InformationClass, Buffer);
}

NTSTATUS NTAPI LsaEnumerateTrustedDomains(LSA_HANDLE PolicyHandle, PLSA_ENUMERATION_HANDLE EnumerationContext,
                                          PVOID* Buffer, ULONG PreferedMaximumLength, PULONG CountReturned)
{
    return DISPATCH(LsaEnumerateTrustedDomains, PolicyHandle, EnumerationContext, Buffer, PreferedMaximumLength,
                    CountReturned);
}

NTSTATUS NTAPI LsaEnumerateAccountsWithUserRight(LSA_HANDLE PolicyHandle, PLSA_UNICODE_STRING UserRight,
                                                 PVOID* Buffer, PULONG CountReturned)
{
    return DISPATCH(LsaEnumerateAccountsWithUserRight, PolicyHandle, UserRight, Buffer, CountReturned);
}
