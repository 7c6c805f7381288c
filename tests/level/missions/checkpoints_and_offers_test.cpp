/*
 * Hands colliders straight to checkpoints and mission offers, then looks at what is switched on,
 * paid and written. A checkpoint passed by the player switches itself off, switches on its
 * successor if it has one, and can pay coins with an effect under the HUD object. An offer shows
 * its panel while the player is in the zone. Accepting it hides the zone and starts a countdown,
 * which ends by hiding the timer and, for an offer with its own objects, those as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/QZ_SaveData.h"
#include "level/missions/CoinBurst.h"
#include "level/missions/Missions.h"
#include "level/missions/mission_fixture.h"
#include "platform/ui/rect_layout.h"

namespace qz::test {
namespace {

class MissionPieces : public MissionFixture {
 protected:
  void SetUp() override {
    // The project is loaded first because the coin effect is looked up among its assets.
    loadProject();
    coinEffect = assets().templateAsset("UI_CoinBurst");
    ASSERT_NE(coinEffect, nullptr);
    player = world.createObject("Player");
    player->setTag("Player");
    playerCollider = player->addComponent<BoxCollider>();
    // It is never given the player's tag, so its contacts must change nothing.
    bystander = world.createObject("Bystander")->addComponent<BoxCollider>();
    hud = world.createObject("CoinEffects");
  }

  GameObject* checkpoint(GameObject* next, bool coinGet) {
    GameObject* o = world.createObject("Checkpoint");
    auto* point = o->addComponent<CheckPoints>();
    point->nextObject = next;
    point->coinGet = coinGet;
    // The effect and its parent are set even when coinGet is false, so a missing effect is down to
    // that flag alone.
    point->particle = coinEffect;
    point->parentObject = hud;
    return o;
  }
  size_t effects() const { return hud->transform().childCount(); }

  const TemplateAsset* coinEffect = nullptr;
  GameObject* player = nullptr;
  BoxCollider* playerCollider = nullptr;
  BoxCollider* bystander = nullptr;
  GameObject* hud = nullptr;
};

TEST_F(MissionPieces, ACheckpointHandsOverToTheNextOnlyForThePlayer) {
  struct Case {
    bool withNext, coinGet;
  } const cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "next " << c.withNext << " coinGet " << c.coinGet);
    GameObject* next = world.createObject("Next");
    next->setActive(false);
    GameObject* o = checkpoint(c.withNext ? next : nullptr, c.coinGet);
    // Effects and coins from earlier cases are still there, so each case compares against the
    // values just before its own contacts.
    const size_t before = effects();
    const int coins = QZ_SaveData::Instance().Coins();

    // The bystander goes first, because the player's contact switches the checkpoint off.
    o->getComponent<CheckPoints>()->onTriggerEnter(*bystander);
    EXPECT_TRUE(active(o));
    EXPECT_FALSE(active(next));
    o->getComponent<CheckPoints>()->onTriggerEnter(*playerCollider);
    EXPECT_FALSE(active(o));
    EXPECT_EQ(active(next), c.withNext);
    EXPECT_EQ(effects(), before + (c.coinGet ? 1 : 0));
    EXPECT_EQ(QZ_SaveData::Instance().Coins(), coins + (c.coinGet ? 50 : 0));
  }
}

TEST_F(MissionPieces, TheCoinEffectFillsItsHudParentShowsThePaymentAndGoes) {
  GameObject* o = checkpoint(nullptr, true);
  o->getComponent<CheckPoints>()->onTriggerEnter(*playerCollider);
  ASSERT_EQ(effects(), 1u);
  GameObject& effect = hud->transform().child(0).gameObject();
  const RectLayout* layout = effect.getComponent<RectLayout>();
  ASSERT_NE(layout, nullptr);
  // Anchors on the parent's opposite corners, with no extra size or offset, make the effect cover
  // its parent at whatever size that has.
  EXPECT_EQ(layout->anchorMin, Vector2(0.f, 0.f));
  EXPECT_EQ(layout->anchorMax, Vector2(1.f, 1.f));
  EXPECT_EQ(layout->sizeDelta, Vector2(0.f, 0.f));
  EXPECT_EQ(layout->anchoredPosition, Vector2(0.f, 0.f));
  EXPECT_EQ(layout->pivot, Vector2(0.5f, 0.5f));
  EXPECT_EQ(effect.transform().localScale(), Vector3(1.f, 1.f, 1.f));
  const CoinBurst* burst = effect.getComponent<CoinBurst>();
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->label->text, "+50");
  const Vector2 start = burst->flyer->anchorMin;

  // It flies to the counter on real time, so a slowed game does not hold it up.
  const Ref<GameObject> shown(&effect);
  world.setTimeScale(0.2f);
  run(0.5f);
  // The Ref reads empty once the object is destroyed, so it is checked before burst is used again.
  // After the next run only the Ref may be consulted.
  ASSERT_TRUE(shown);
  EXPECT_NE(burst->flyer->anchorMin, start);
  // At a fifth of normal speed the two runs add up to only 0.2 s of game time, yet the effect is
  // gone after one real second.
  run(0.5f);
  EXPECT_FALSE(shown);
  EXPECT_EQ(effects(), 0u);
}

class OfferZone : public MissionPieces {
 protected:
  void SetUp() override {
    MissionPieces::SetUp();
    zone = world.createObject("Zone");
    offer = zone->addComponent<Missions>();
    panel = world.createObject("OfferPanel");
    panel->setActive(false);
    offer->missionObjectivePanel = panel;
    offer->missionTextObject = world.createObject("Text", &panel->transform())->addComponent<Text>();
    offer->missionText = "Coin rush";
    offer->isMission = true;
    objects = world.createObject("Gates");
    objects->setActive(false);
    offer->missionObjects = objects;
    timer = world.createObject("Timer");
    timer->setActive(false);
    offer->Timer = timer;
    offer->Timer_txt = world.createObject("Timer_txt", &timer->transform())->addComponent<Text>();
    // On entry 0 minutes and 20 seconds become a LevelTime of 20.
    offer->Minutes = 0;
    offer->Seconds = 20;
  }
  const std::string& shown() const { return offer->Timer_txt->text; }

  GameObject *zone = nullptr, *panel = nullptr, *objects = nullptr, *timer = nullptr;
  Missions* offer = nullptr;
};

TEST_F(OfferZone, DrivingInShowsTheOfferAndDrivingOutTakesItAway) {
  offer->onTriggerEnter(*bystander);
  EXPECT_FALSE(active(panel));
  offer->onTriggerEnter(*playerCollider);
  EXPECT_TRUE(active(panel));
  EXPECT_EQ(offer->missionTextObject->text, "Coin rush");
  EXPECT_FLOAT_EQ(offer->LevelTime, 20.f);
  offer->onTriggerExit(*bystander);
  EXPECT_TRUE(active(panel));
  offer->onTriggerExit(*playerCollider);
  EXPECT_FALSE(active(panel));
  EXPECT_EQ(offer->missionTextObject->text, "");
}

TEST_F(OfferZone, AnAcceptedOfferCountsDownTurnsRedAndHidesItsObjectsAtZero) {
  offer->onTriggerEnter(*playerCollider);
  offer->MissonAccetp();
  // The zone goes off while the offer on it still has a countdown to run, so the ticking must not
  // depend on that object being active.
  EXPECT_FALSE(active(zone));
  EXPECT_TRUE(active(objects) && active(timer));
  run(kStep);
  EXPECT_EQ(shown(), "00:19");  // the first tick comes at once
  EXPECT_EQ(offer->time, "00:19");
  EXPECT_EQ(offer->minutes, 0);
  EXPECT_EQ(offer->seconds, 19);
  EXPECT_NE(offer->Timer_txt->color, Color(1, 0, 0, 1));
  // After the first tick the count drops by one each second: four more take 19 to 15, fourteen
  // take it to 1, and the last reaches zero. The label is not yet red at 19 and is red by 15.
  run(4.f);
  EXPECT_EQ(shown(), "00:15");
  EXPECT_EQ(offer->Timer_txt->color, Color(1, 0, 0, 1));
  run(14.f);
  EXPECT_EQ(shown(), "00:01");
  EXPECT_TRUE(active(timer) && active(objects));
  run(1.f);
  EXPECT_FLOAT_EQ(offer->LevelTime, 0.f);
  EXPECT_FALSE(active(timer) || active(objects));
  // Five more seconds show that nothing comes back on after the end.
  run(5.f);
  EXPECT_FALSE(active(timer) || active(objects));
}

TEST_F(OfferZone, AnOfferWithoutItsOwnObjectsOnlyCountsDown) {
  offer->isMission = false;
  offer->onTriggerEnter(*playerCollider);
  offer->MissonAccetp();
  EXPECT_FALSE(active(objects));
  // Accepting left the objects off, so the test switches them on itself to show that the end of
  // the countdown leaves them alone too.
  objects->setActive(true);
  run(21.f);
  EXPECT_FALSE(active(timer));
  EXPECT_TRUE(active(objects));
}

}  // namespace
}  // namespace qz::test
