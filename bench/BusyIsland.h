#pragma once
// What the island benchmarks share: an island made as busy as late in its life.

#include "Managers/CustomerManager.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "platform/Engine.h"

namespace isle {

// Every customer point of every board taken and every worker hired.
inline void OpenEveryPointAndWorker(Engine& engine) {
    for (CustomerManager* board : engine.FindObjectsOfType<CustomerManager>()) {
        if (board->avaliableCustomers.empty()) continue;
        for (size_t i = 0; i < board->customerPoints.size(); ++i)
            board->AddOneCustomer(board->avaliableCustomers.front().get());
    }
    for (UnlockWorkerBox* box : engine.FindObjectsOfType<UnlockWorkerBox>(true)) {
        box->SetUnlocked();
        box->BoxTapped();
    }
}

}  // namespace isle
