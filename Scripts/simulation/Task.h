#pragma once
// One unit of work on the task board. The board's list owns it; a worker keeps naming the task
// it holds even after the board has dropped it, so tasks are shared records.

#include <memory>
#include <string>

#include "Scripts/GameTypes.h"
#include "platform/core/Handle.h"

namespace isle {

class CustomerControl;

struct Task {
    Task(TaskType type, Ref<CustomerControl> customer, ProductType product)
        : Tasktype(type), Customer(customer), productType(product) {}

    TaskType Tasktype = TaskType::TakeOrder;
    Ref<CustomerControl> Customer;                   // the customer served; not owned
    ProductType productType = ProductType::Coconut;  // copied from the customer when posted
    bool isTaken = false;                            // a worker is working on it
};

// Tasks are made at run time; the field table only shows them.
template <>
struct FieldCodec<std::shared_ptr<Task>> {
    static void Load(const DataNode& n, std::shared_ptr<Task>& out, LoadContext& ctx);
    static void VisitRefs(std::shared_ptr<Task>& t, RefVisitor& vis) {
        if (t) vis.Visit(t->Customer.rawId());
    }
    static std::string Describe(const std::shared_ptr<Task>& t);
};

}  // namespace isle
