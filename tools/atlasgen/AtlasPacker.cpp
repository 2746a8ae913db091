/*
 * Picks a power-of-two sheet width from the padded area and the widest item, then fills rows from
 * left to right, starting a new row when an item would cross the right edge.
 */
#include "tools/atlasgen/AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

bool AtlasPacker::Pack(std::vector<std::pair<int, int>> const& sizes)
{
    m_Placements.assign(sizes.size(), {});
    long long area = 0;
    int widest = 1;
    for (auto const& [w, h] : sizes) {
        area += static_cast<long long>(w + kPADDING) * (h + kPADDING);
        widest = std::max(widest, w + kPADDING);
    }
    // A roughly square sheet wastes least; a power of two suits every texture upload.
    int width = 64;
    // Ten 100x100 sprites have a padded area of 104040, so 64 doubles up to 512, as 256 squared is
    // only 65536.
    while (width < kMAX_SIZE && (width < widest || static_cast<long long>(width) * width < area))
        width *= 2;
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted instead of sizes, so each placement lands at its input index; equal
    // heights keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a].second > sizes[b].second; });
    int x = 0, y = 0, rowHeight = 0;
    for (std::size_t index : order) {
        auto const [w, h] = sizes[index];
        if (x + w > width) {
            x = 0;
            y += rowHeight + kPADDING;
            rowHeight = 0;
        }
        m_Placements[index] = { x, y };
        x += w + kPADDING;
        rowHeight = std::max(rowHeight, h);
    }
    m_Width = width;
    m_Height = y + rowHeight;
    return m_Width <= kMAX_SIZE && m_Height <= kMAX_SIZE;
}
