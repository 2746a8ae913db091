/*
 * Reads the command line as pairs of key and value into the builder's options and runs one build;
 * the exit code is 0 when it succeeds, 1 when the build fails and 2 when the arguments are
 * unusable.
 */
#include "PackBuilder.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    PackBuilder::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view const key = argv[i];
        std::string_view const value = argv[i + 1];
        // An --extra value splits at its first '=', so ui=art/a=b gives pack ui the folder
        // art/a=b.
        if (key == "--content")
            options.content = value;
        else if (key == "--out")
            options.out = value;
        else if (key == "--videos")
            options.videos = value;
        else if (key == "--extra" && value.find('=') != std::string_view::npos)
            options.extra[std::string(value.substr(0, value.find('=')))] = value.substr(value.find('=') + 1);
        else {
            std::cerr << "packbuilder: unknown argument " << key << "\n";
            return 2;
        }
    }
    if (options.content.empty() || options.out.empty()) {
        std::cerr << "usage: packbuilder --content DIR --out DIR [--videos DIR] [--extra PACK=DIR]...\n";
        return 2;
    }
    return PackBuilder(std::move(options)).Run() ? 0 : 1;
}
