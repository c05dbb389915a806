#pragma once
// The enumerations every part of the game shares. Values are stored and set in scenes, so
// they never change.

#include <cstdint>

#include "platform/core/FieldTable.h"

namespace isle {

enum class ProductType : int32_t { Coconut = 0, Fish = 1, Milk = 2, Sashimi = 3, Icecream = 4 };
enum class TaskType : int32_t { TakeOrder = 0, Order = 1 };
// The facing of a standing spot.
enum class Direction : int32_t { None = 0, Forward = 1, Backward = 2, Left = 3, Right = 4 };
enum class CustomerStatus : int32_t { Enter = 0, Waiting = 1, OrderTaken = 2, Leaving = 3 };
enum class PlayerStatus : int32_t {
    Idle = 0,
    OrderFound = 1,
    AskingOrder = 2,
    GettingProduct = 3,
    WaitingProduct = 4,
    DeliveringProduct = 5
};
// The stored state of an output slot and of a worker box.
enum class GPPStatus : int32_t { Not_Unlocked = 0, Unlocked = 1, Ready = 2 };
// The values stored under a station's key.
enum class ProductionStatus : int32_t { Not_Unlocked = 0, Unlocked = 1 };
// The kind of owner a progress circle reports to.
enum class ProgressCircleSection : int32_t { CustomerPoint = 0, GetProductionPoint = 1 };
enum class GameCurrenyType : int32_t { Coin = 0, Gem = 1, RV = 2, None = 3 };
enum class MainUpgradeType : int32_t {
    AddOneCustomer = 0,
    AddOneWorker = 1,
    xProfit = 2,
    xProductionSpeed = 3,
    xWalkingSpeed = 4,
    GlobalProfit = 5
};
enum class TouchType : int32_t { None = 0, IngameUpgrade = 1, UI = 2, CameraDragging = 3 };
enum class ButtonType : int32_t { Sfx = 0, Music = 1, Vibration = 2 };

}  // namespace isle

ISLE_ENUM_NAMES(isle::ProductType, "Coconut", "Fish", "Milk", "Sashimi", "Icecream");
ISLE_ENUM_NAMES(isle::TaskType, "TakeOrder", "Order");
ISLE_ENUM_NAMES(isle::Direction, "None", "Forward", "Backward", "Left", "Right");
ISLE_ENUM_NAMES(isle::CustomerStatus, "Enter", "Waiting", "OrderTaken", "Leaving");
ISLE_ENUM_NAMES(isle::PlayerStatus, "Idle", "OrderFound", "AskingOrder", "GettingProduct",
                "WaitingProduct", "DeliveringProduct");
ISLE_ENUM_NAMES(isle::GPPStatus, "Not_Unlocked", "Unlocked", "Ready");
ISLE_ENUM_NAMES(isle::ProductionStatus, "Not_Unlocked", "Unlocked");
ISLE_ENUM_NAMES(isle::ProgressCircleSection, "CustomerPoint", "GetProductionPoint");
ISLE_ENUM_NAMES(isle::GameCurrenyType, "Coin", "Gem", "RV", "None");
ISLE_ENUM_NAMES(isle::MainUpgradeType, "AddOneCustomer", "AddOneWorker", "xProfit",
                "xProductionSpeed", "xWalkingSpeed", "GlobalProfit");
ISLE_ENUM_NAMES(isle::TouchType, "None", "IngameUpgrade", "UI", "CameraDragging");
ISLE_ENUM_NAMES(isle::ButtonType, "Sfx", "Music", "Vibration");
