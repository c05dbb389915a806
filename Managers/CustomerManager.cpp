#include "Managers/CustomerManager.h"

#include <algorithm>

#include "Scripts/economy/MoneyManager.h"
#include "Scripts/simulation/CustomerControl.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"

namespace isle {

ISLE_COMPONENT(CustomerManager) {
    c.Field("moneyManager", &CustomerManager::moneyManager);
    c.Field("avaliableCustomers", &CustomerManager::avaliableCustomers);
    c.Field("customerPoints", &CustomerManager::customerPoints);
    c.Field("productionPoints", &CustomerManager::productionPoints);
    c.Field("customerMovingSpeed", &CustomerManager::customerMovingSpeed);
    c.Field("appearDistance", &CustomerManager::appearDistance);
    c.Field("customerList", &CustomerManager::customerList);
    c.Field("isSingleOrder", &CustomerManager::isSingleOrder);
    c.Field("readyProductPoints", &CustomerManager::readyProductPoints);
    c.Field("readyCustomerPoints", &CustomerManager::readyCustomerPoints);
    c.Field("tasks", &CustomerManager::tasks);
    c.Field("goodEmojis", &CustomerManager::goodEmojis);
    c.Field("badEmojis", &CustomerManager::badEmojis);
    c.Method("UpdateReadyProductions", &CustomerManager::UpdateReadyProductions);
    c.Method("UpdateReadyCustomerPoint", &CustomerManager::UpdateReadyCustomerPoint);
    c.Method("GenFirstCustomer", &CustomerManager::GenFirstCustomer);
}

void CustomerManager::Start() {
    if (!firstFrameDone_) FirstFrame();
}

void CustomerManager::FirstFrame() {
    firstFrameDone_ = true;
    UpdateReadyProductions();
    UpdateReadyCustomerPoint();
    // Only the first point is filled here; the rest come from served orders and upgrades.
    if (!readyCustomerPoints.empty()) StartGenCustomers(readyCustomerPoints.front().get());
}

void CustomerManager::UpdateReadyProductions() {
    readyProductPoints.clear();
    for (const auto& point : productionPoints)
        if (point && point->isUnlocked) readyProductPoints.push_back(point);
}

void CustomerManager::UpdateReadyCustomerPoint() {
    ++readyCustomerPointsVersion_;
    readyCustomerPoints.clear();
    for (const auto& point : customerPoints)
        if (point && point->isUnlocked) readyCustomerPoints.push_back(point);
}

float CustomerManager::DrawOrderValue() {
    return orderSizeDraw ? orderSizeDraw() : Random::value();
}

void CustomerManager::StartGenCustomers(CustomerPoint* _customerPoint) {
    // Nothing to copy or nothing to order: no customer rather than a crash.
    if (!_customerPoint || avaliableCustomers.empty() || readyProductPoints.empty()) return;
    // The draws come in a fixed order (size, template, product) so a seed replays a run.
    int32_t amount = 1;
    if (!isSingleOrder) {
        const float v = DrawOrderValue();
        amount = v > 0.9f ? 3 : v > 0.8f ? 2 : 1;
    }
    // Boats (templates with a spray) only sail to pier points and figures on foot only walk to
    // the others: the draw is over the templates that suit the point, or over the whole pool
    // when none does, so a pool of one kind draws exactly as before.
    fitting_.clear();
    for (const auto& t : avaliableCustomers)
        if (t && static_cast<bool>(t->spindrift) == _customerPoint->withPier)
            fitting_.push_back(t.get());
    if (fitting_.empty())
        for (const auto& t : avaliableCustomers)
            fitting_.push_back(t.get());
    const int templateIndex = Random::Range(0, static_cast<int>(fitting_.size()));
    const CustomerControl* original = fitting_[static_cast<size_t>(templateIndex)];
    if (!original) return;  // a list entry left empty in the scene
    GameObject& copy = Instantiate(original->gameObject(), &transform());
    auto* customer = copy.GetComponent<CustomerControl>();
    const int productIndex = Random::Range(0, static_cast<int>(readyProductPoints.size()));
    const ProductType product = readyProductPoints[static_cast<size_t>(productIndex)]->productType;
    customer->SetData(this, customerMovingSpeed, _customerPoint, product, amount);
    _customerPoint->currentCustomer = customer;
    _customerPoint->isUsed = true;
    customerList.push_back(customer);
}

void CustomerManager::GenFirstCustomer() {
    if (!readyCustomerPoints.empty()) StartGenCustomers(readyCustomerPoints.front().get());
}

Routine CustomerManager::GenCustomersCoro() {
    // Walks the live list; a rebuild of it or an append while waiting ends the walk.
    const uint32_t version = readyCustomerPointsVersion_;
    for (size_t i = 0; i < readyCustomerPoints.size(); ++i) {
        CustomerPoint* point = readyCustomerPoints[i].get();
        if (!point || point->isUsed) continue;
        StartGenCustomers(point);
        co_await Seconds(Random::Range(0.1f, 3.0f));
        if (readyCustomerPointsVersion_ != version) co_return;
    }
}

void CustomerManager::AddOneCustomer(CustomerControl* newCustomer) {
    // A bought upgrade restored on the level's first frame may come before the board's own
    // first frame; the board's entry must run first, or there is nothing to order from.
    if (!firstFrameDone_) FirstFrame();
    avaliableCustomers.push_back(newCustomer);
    for (const auto& ref : customerPoints) {
        CustomerPoint* point = ref.get();
        if (!point || point->isUnlocked) continue;
        point->gameObject().SetActive(true);
        point->isUnlocked = true;
        readyCustomerPoints.push_back(ref);
        ++readyCustomerPointsVersion_;
        StartGenCustomers(point);
        return;
    }
}

void CustomerManager::AddToTakeOrder(CustomerControl* customerControl) {
    tasks.push_back(
        std::make_shared<Task>(TaskType::TakeOrder, customerControl, customerControl->productType));
}

void CustomerManager::AddOrder(CustomerControl* customerControl) {
    tasks.push_back(
        std::make_shared<Task>(TaskType::Order, customerControl, customerControl->productType));
}

std::shared_ptr<Task> CustomerManager::GetTask(std::shared_ptr<Task>& task) {
    task = nullptr;
    for (const auto& t : tasks)
        if (!t->isTaken) {
            task = t;
            break;
        }
    return task;
}

std::shared_ptr<Task> CustomerManager::GetTaskOrderFirst(std::shared_ptr<Task>& task) {
    task = nullptr;
    for (const auto& t : tasks)
        if (!t->isTaken && t->Tasktype == TaskType::Order && PossibleToGet(*t)) return task = t;
    for (const auto& t : tasks)
        if (!t->isTaken) return task = t;
    return task;
}

bool CustomerManager::PossibleToGet(const Task& task) {
    Ref<ProductionPoint> point;
    if (!GetProductionPoint(point, task.productType) || !point->isUnlocked) return false;
    return static_cast<bool>(point->GetProductPoint());
}

ProductionPoint* CustomerManager::GetProductionPoint(Ref<ProductionPoint>& productionPoint,
                                                     ProductType productType) {
    productionPoint = nullptr;
    for (const auto& point : readyProductPoints)
        if (point && point->productType == productType) {
            productionPoint = point;
            break;
        }
    return productionPoint.get();
}

std::shared_ptr<Task> CustomerManager::GetNextTask(std::shared_ptr<Task>& newTask,
                                                   const std::shared_ptr<Task>& fromTask) {
    newTask = nullptr;
    const auto found = std::find(tasks.begin(), tasks.end(), fromTask);
    const ptrdiff_t k = found == tasks.end() ? -1 : found - tasks.begin();
    // The last task has nothing after it; older free tasks are not looked at.
    if (k + 1 == static_cast<ptrdiff_t>(tasks.size())) return newTask;
    for (size_t i = static_cast<size_t>(k + 1); i < tasks.size(); ++i)
        if (!tasks[i]->isTaken) return newTask = tasks[i];
    return newTask;
}

void CustomerManager::RemoveCompletedTask(const std::shared_ptr<Task>& task) {
    const auto found = std::find(tasks.begin(), tasks.end(), task);
    if (found != tasks.end()) tasks.erase(found);
}

void CustomerManager::OrderCompleted(CustomerControl* customerControl) {
    ++ledger.customersServed;
    const auto found = std::find(customerList.begin(), customerList.end(), customerControl);
    if (found != customerList.end()) customerList.erase(found);
    StartGenCustomers(customerControl->customerPoint.get());
}

void CustomerManager::AddMoney(int32_t amount) {
    ++ledger.itemsPaid;
    ledger.coinsPaid += amount;
    if (moneyManager) moneyManager->AddCoin(amount);
}

}  // namespace isle
