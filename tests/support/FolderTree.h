#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// Every file under root (hidden ones included) with its bytes, by its path relative to root: two trees are
// the same, byte for byte and name for name, when their maps are equal. Folders show as empty entries.
inline std::map<std::string, std::string> folderTree(const std::string& root)
{
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (it->is_directory()) {
            tree[relative + "/"];
            continue;
        }
        std::ifstream file(it->path(), std::ios::binary);
        tree[relative] = std::string(std::istreambuf_iterator<char>(file), {});
    }
    return tree;
}
