// The knife packs the shop sells through the host app's payment service,
// top row first: the product id (also the tag of the row's buy button) and
// the knives it adds to the bought pool. The payment call-back and the shop
// both read this table.
#pragma once

struct KnifePack {
    int productId;
    int knives;
};

inline constexpr KnifePack kKnifePacks[] = {
    {1001, 5}, {1002, 20}, {1003, 45}, {1004, 120}, {1005, 270},
};

// The knives of the pack with `productId`; 0 for an id that is not sold.
inline int knivesOfProduct(int productId) {
    for (const KnifePack& pack : kKnifePacks)
        if (pack.productId == productId) return pack.knives;
    return 0;
}
