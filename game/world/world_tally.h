#pragma once
// WorldTally: what the world objects gave the player, counted for the whole process so that a run
// report can take the difference between its start and its end (app/run_observer.h).
//   coinsPicked    coin pickups that reached the gold counter (a coin, a broken object's burst)
//   chestsOpened   chests that started to open
//   itemsEquipped  weapons and armour pieces the player took from the ground
//   potionsUsed    heals given by healing pickables to the player
//   statuesUsed    statue upgrades claimed
struct WorldTally {
    long long coinsPicked = 0;
    long long chestsOpened = 0;
    long long itemsEquipped = 0;
    long long potionsUsed = 0;
    long long statuesUsed = 0;

    static WorldTally& Counts();
};
