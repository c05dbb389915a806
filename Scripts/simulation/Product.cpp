/*
 * Exposes the item template's price to the scene as a field.
 */
#include "Scripts/simulation/Product.h"

#include "platform/Engine.h"

namespace isle {

ISLE_COMPONENT(Product) {
    c.Field("price", &Product::price);
}

}  // namespace isle
