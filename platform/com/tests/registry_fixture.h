// Test support shared by the registry and activation tests: a class
// registry of the test's own in a temporary directory, a compact text form
// of a registry tree to compare against, and the thread's error information.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/class_registry.h"
#include "platform/com/tests/error_info_text.h"
#include "platform/oleauto.h"
#include "platform/wtext.h"

namespace comrt_test {

// Points COMRT_CLASS_REGISTRY at a file in a fresh temporary directory for
// its lifetime, so nothing touches the registry of the user running tests.
class TempRegistry {
public:
    TempRegistry()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "comrt-registry-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) ADD_FAILURE() << "mkdtemp failed";
        dir_ = name.data();
        path_ = dir_ + "/class-registry.json";
        if (const char* old = ::getenv("COMRT_CLASS_REGISTRY")) previous_ = old;
        ::setenv("COMRT_CLASS_REGISTRY", path_.c_str(), 1);
    }
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;
    ~TempRegistry()
    {
        if (previous_)
            ::setenv("COMRT_CLASS_REGISTRY", previous_->c_str(), 1);
        else
            ::unsetenv("COMRT_CLASS_REGISTRY");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::string& Dir() const { return dir_; }
    const std::string& Path() const { return path_; }

    comrt::RegistryKey Load() const
    {
        comrt::RegistryKey root;
        std::string message;
        EXPECT_EQ(comrt::ClassRegistry(path_).Load(root, &message), S_OK) << message;
        return root;
    }

    void Edit(const std::function<void(comrt::RegistryKey&)>& edit)
    {
        std::string message;
        HRESULT hr = comrt::ClassRegistry(path_).Update(
            [&](comrt::RegistryKey& root) {
                edit(root);
                return S_OK;
            },
            &message);
        ASSERT_EQ(hr, S_OK) << message;
    }

    std::string Dump() const;

    // The file's bytes, or "<none>" when it does not exist.
    std::string FileText() const
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return "<none>";
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string dir_;
    std::string path_;
    std::optional<std::string> previous_;
};

inline comrt::RegistryValue Sz(const char16_t* text)
{
    comrt::RegistryValue value;
    value.type = comrt::RegistryValue::Type::String;
    value.text = text;
    return value;
}

inline comrt::RegistryValue Dword(DWORD number)
{
    comrt::RegistryValue value;
    value.type = comrt::RegistryValue::Type::DWord;
    value.number = number;
    return value;
}

inline std::string ValueText(const comrt::RegistryValue& value)
{
    if (value.type == comrt::RegistryValue::Type::DWord) return std::to_string(value.number);
    return "'" + ToUtf8(value.text) + "'";
}

// One line per key, depth first in the keys' order:
//   CLSID\{...}\InprocServer32 = '/path/module.so' ThreadingModel='Apartment'
inline void DumpKey(const comrt::RegistryKey& key, const std::string& path, std::string& out)
{
    if (!path.empty()) {
        out += path;
        if (key.defaultValue) out += " = " + ValueText(*key.defaultValue);
        for (const auto& [name, value] : key.values) out += " " + ToUtf8(name) + "=" + ValueText(value);
        out += "\n";
    }
    for (const auto& sub : key.subkeys)
        DumpKey(*sub, path.empty() ? ToUtf8(sub->name) : path + "\\" + ToUtf8(sub->name), out);
}

inline std::string DumpTree(const comrt::RegistryKey& root)
{
    std::string out;
    DumpKey(root, "", out);
    return out;
}

inline std::string TempRegistry::Dump() const { return DumpTree(Load()); }

inline std::string GuidText(REFGUID guid)
{
    OLECHAR text[40];
    StringFromGUID2(guid, text, 40);
    return ToUtf8(text);
}

}  // namespace comrt_test
