/*
 * Runs the content check on the two given folders, prints the faults and a summary, and exits with
 * 0, 1 for faults or 2 for wrong usage.
 */
#include "ContentCheck.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: contentcheck CONTENT_DIR RESOURCES_DIR\n";
        return 2;
    }
    ContentCheck check(argv[1], argv[2]);
    bool const clean = check.Run();
    for (auto const& problem : check.Problems())
        std::cerr << "content: " << problem << "\n";
    std::cout << "contentcheck: " << check.Summary() << "\n";
    return clean ? 0 : 1;
}
