/*
 * Shows a customer's order and counts it down. ShowBubble stores the customer and writes the full
 * productAmount; ReduceAmount then reads remainingAmount from that same customer, so it shows
 * nothing new before a ShowBubble.
 */
#include "Scripts/simulation/OrderBubble.h"

#include "Scripts/simulation/CustomerControl.h"
#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace isle {

ISLE_COMPONENT(OrderBubble) {
    c.Field("productSprites", &OrderBubble::productSprites);
    c.Field("spriteRenderer", &OrderBubble::spriteRenderer);
    c.Field("orderText", &OrderBubble::orderText);
    c.Field("isDynamic", &OrderBubble::isDynamic);
    c.Field("bubbleObj", &OrderBubble::bubbleObj);
    c.Field("currentCustomer", &OrderBubble::currentCustomer);
    c.Method("HideBubble", &OrderBubble::HideBubble);
}

void OrderBubble::ShowBubble(CustomerControl* customer) {
    currentCustomer = customer;
    if (!customer) return;
    // The enum value is the list index. With three sprites, a product of value 3 fails the size
    // check and the previous picture stays, though the count and the bubble still show.
    const auto index = static_cast<size_t>(customer->productType);
    if (isDynamic && index < productSprites.size() && spriteRenderer)
        spriteRenderer->sprite = productSprites[index];
    if (orderText) orderText->text = std::to_string(customer->productAmount);
    if (bubbleObj) bubbleObj->SetActive(true);
}

void OrderBubble::ReduceAmount() {
    if (orderText && currentCustomer)
        orderText->text = std::to_string(currentCustomer->remainingAmount);
}

void OrderBubble::HideBubble() {
    if (bubbleObj) bubbleObj->SetActive(false);
}

}  // namespace isle
