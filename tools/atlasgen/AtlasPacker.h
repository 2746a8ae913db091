#pragma once

#include <vector>

// Places rectangles on one sheet row by row, tallest first, with a gap between them so sampling at a
// sprite's edge never reads its neighbour.
class AtlasPacker {
public:
    struct Placement {
        int x { 0 };
        int y { 0 };
    };

    static constexpr int kPADDING = 2;
    static constexpr int kMAX_SIZE = 4096;

    // Positions in the order of sizes; false when they do not fit on a kMAX_SIZE sheet.
    bool Pack(std::vector<std::pair<int, int>> const& sizes);

    std::vector<Placement> const& Placements() const { return m_Placements; }
    int SheetWidth() const { return m_Width; }
    int SheetHeight() const { return m_Height; }

private:
    std::vector<Placement> m_Placements;
    int m_Width { 0 };
    int m_Height { 0 };
};
