/*
 * Builds a new screen as three files: a JSON template, a header with a class derived from SUI, and
 * a source that includes it. MakeScreen first checks the name, resolves the requested pieces to
 * their templates and looks for existing target files, and only then writes, so a refusal leaves
 * the disk as it was. Write and MakeScreen report failure through the same error string.
 */
#include "ScreenGenerator.h"

#include "JsonFormat.h"

#include <fstream>

namespace screengen {

namespace {

// The name becomes a class name and part of three paths, so allowing just ASCII letters, digits
// and '_' also keeps separators and dots out: "UIShopPopup" passes, "2Shop" and "UI/Shop" do not.
bool IsIdentifier(std::string const& name)
{
    if (name.empty() || name.size() > 100)
        return false;
    auto const letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0]))
        return false;
    for (char const c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

bool Write(std::filesystem::path const& file, std::string const& text, std::string& error)
{
    // The folder error is not read: if the folder is missing, opening the file fails and the
    // stream check below reports it.
    std::error_code made;
    std::filesystem::create_directories(file.parent_path(), made);
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Flushing first brings buffered write errors out before the stream is tested.
    out.flush();
    if (!out) {
        error = "'" + file.string() + "' could not be written";
        return false;
    }
    return true;
}

}

std::optional<MadeScreen> MakeScreen(ScreenRequest const& request, ScriptGeneratorPreset const& preset, CustomPrefabSetting const& setting,
    std::filesystem::path const& root, std::string& error)
{
    if (!IsIdentifier(request.name)) {
        error = "'" + request.name + "' is no class name (letters, digits and '_', not starting with a digit)";
        return std::nullopt;
    }
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (CustomPrefabSetting::kTYPE const piece : request.pieces) {
        auto const target = setting.Target(piece);
        if (!target) {
            error = "no template is set for the piece " + std::string(CustomPrefabSetting::TypeName(piece));
            return std::nullopt;
        }
        nlohmann::ordered_json child;
        child["name"] = std::string(CustomPrefabSetting::TypeName(piece));
        child["template"] = *target;
        children.push_back(std::move(child));
    }
    MadeScreen const made {
        root / "resources/Prefabs/UI" / (request.name + ".json"),
        root / "game/ui" / (request.name + ".h"),
        root / "game/ui" / (request.name + ".cpp"),
    };
    for (auto const& file : { made.templateFile, made.header, made.source }) {
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored)) {
            error = "'" + file.string() + "' already exists";
            return std::nullopt;
        }
    }

    nlohmann::ordered_json screen;
    screen["name"] = request.name;
    screen["rect"] = "fill";
    // The brace depth matters: this gives a list holding one object, [{"type": "UIShopPopup"}].
    screen["components"] = nlohmann::ordered_json::array({ { { "type", request.name } } });
    if (!children.empty())
        screen["children"] = std::move(children);

    // Taken once, so both source files carry the same date.
    std::string const copyright = preset.GetCopyright();
    std::string const header = copyright + "\n#pragma once\n\n#include \"framework/object/SUI.h\"\n\n#include \"engine/assets/ComponentRegistry.h\"\n\n"
        + "class " + request.name + " : public Varnock::SUI {\npublic:\n    template<typename T>\n    static void Describe(engine::TypeBuilder<T>& type)\n    {\n"
        + "        Varnock::SUI::Describe(type);\n    }\n};\n";
    std::string const source = copyright + "\n#include \"game/ui/" + request.name + ".h\"\n";
    // The first failed write ends the chain, so error names that file.
    if (!Write(made.templateFile, jsonformat::Format(screen), error) || !Write(made.header, header, error) || !Write(made.source, source, error))
        return std::nullopt;
    return made;
}

}
