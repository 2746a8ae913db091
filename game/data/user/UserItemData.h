#pragma once

// An owned item: an album cut scene (its album row index) or the vote tickets (code 50).
struct UserItemData {
    int ITEM_CODE { 0 };
    int QTY { 0 };
    // Won and not yet looked at.
    bool IS_NEW { false };
    // Everything spent so far.
    int SPEND_QTY { 0 };

    bool operator==(UserItemData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("ITEM_CODE", &UserItemData::ITEM_CODE);
        field("QTY", &UserItemData::QTY);
        field("IS_NEW", &UserItemData::IS_NEW);
        field("SPEND_QTY", &UserItemData::SPEND_QTY);
    }
};
