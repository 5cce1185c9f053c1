/*
 * Serves a seated, waiting customer from the chef's hands, through the real order and seat code,
 * and checks the answer and what stays carried.
 */
#include "customer_test_support.h"

#include "gameplay/PKMaterial.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKRoleDelegate.h"

namespace {

// The chef does not walk in this test, so arrivals and the end of the level need no handling.
class IdleRoleDelegate : public PKRoleDelegate {
public:
    std::string getRoleStartPoint() override { return "rp3"; }
    void onRoleReachItem(PKReachableItem*) override {}
    void onRoleEndFinished() override {}
    PKAsyncLoadingLayer* getGameLayer() override { return nullptr; }
};

class ChefServing : public CustomerFixture {};

} // namespace

TEST_F(ChefServing, TheCustomerGetsTheFirstCarriedItemItTakes)
{
    PKCustomerSeat* kid = seat(order("Cola", "Kid"));
    startWaiting(kid->getCustomer());
    IdleRoleDelegate roleDelegate;
    PKRole* chef = PKRole::create(&roleDelegate);
    scene->addChild(chef);
    chef->addItem(dish("Salad"));
    PKMaterial* cola = new PKMaterial("Cola", false, false, 1); // served as the dish it stands for
    chef->addItem(cola);
    // Drops the reference that came with new, which leaves the cola to the chef.
    cola->release();

    // The salad was added first but is not in the order, so it is passed over and the cola goes.
    EXPECT_EQ(1, chef->serveCustomer(kid->getCustomer()));
    ASSERT_EQ(1u, chef->getCarriedItems().size());
    EXPECT_EQ("Salad", chef->getCarriedItems()[0]->getKeyName());
    EXPECT_EQ(0, chef->serveCustomer(kid->getCustomer())); // the order is complete: the salad stays
    EXPECT_EQ(0, chef->serveCustomer(nullptr));
    EXPECT_EQ(1u, chef->getCarriedItems().size());
}
