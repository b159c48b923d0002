// Combat resolution: the combat slots, an attack in its steps, the fire step, losses, retreat and surrender,
// and the forecast that the map screen and the computer opponent read.
#include "rules/Combat.h"

#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/Random.h"
#include "engine/GameKind.h"
#include "engine/Text.h"
#include "rules/CampaignState.h"
#include "rules/CombatInternal.h"
#include "rules/ServiceRecord.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Transport.h"
#include "rules/Victory.h"
#include "rules/View.h"
#include "rules/Weather.h"

#include <algorithm>

Combatant gCombatants[kNumCombatants];
uint8_t gOverrunForecast = 0;
uint8_t gRuggedDefencePossible = 0;

namespace combat_detail {
bool gShowLines = false;
}

using namespace combat_detail;

namespace {

// Texts of the combat lines.
constexpr int32_t kTextCloseCombat = 199, kTextAttack = 200, kTextBomberOwnHex = 201, kTextNothingToFire = 206,
                  kTextSurrender = 207, kTextShipEscapes = 208, kTextShipLost = 209, kTextSubEvadesAir = 210,
                  kTextSubEvades = 211, kTextRuggedDefence = 212, kTextSuppression = 213, kTextKills = 214,
                  kTextOverrun = 306, kTextReactionGround = 413, kTextReactionAir = 414, kTextReactionNaval = 415;
constexpr uint8_t kShadowColour = 15, kLineColour = 227;
constexpr int32_t kAttackerLineBox = 1, kMiddleLineBox = 2, kDefenderLineBox = 3;

// Fire thresholds: row 0 direct fire, row 1 forts, artillery, level bombers and ships at land targets.
constexpr int32_t kSuppressFrom = 11;
constexpr int32_t kKillFrom[2] = {15, 19};

// Retreat directions: offsets added to the direction from the attacker to the defender, in pairs whose column
// a die chooses.
constexpr uint8_t kRetreatOrder[8][2] = {{0, 0}, {7, 1}, {1, 7}, {6, 2}, {2, 6}, {3, 5}, {5, 3}, {4, 4}};

uint8_t AddSaturated(uint8_t v, int32_t n) { return static_cast<uint8_t>(std::clamp<int32_t>(v + n, 0, 255)); }

const char* NameOf(const UnitSlot* u) {
    const char* name = GetUnitName(u);
    return name ? name : "";
}

void ShowResultLine(int32_t box, int32_t kills, int32_t suppression) {
    if (!gShowLines) return;
    PrintInBox(box, kShadowColour, kLineColour, "%s=%d, %s=%d", GuiText(kTextKills), kills,
               GuiText(kTextSuppression), suppression);
}

// The level bomber's strike on the target's fuel and ammunition, and the suppression it adds.
void ApplyBomberSupplyStrike(bool reaction, bool predict) {
    Combatant& A = gCombatants[kCombatAttacker];
    Combatant& B = gCombatants[kCombatDefender];
    if (B.domain == kDomainSameUnit || SlotClass(kCombatAttacker) != kClassLevelBomber || reaction) return;
    if (gWeather >= 2 && gWeatherRules) return;
    if (!IsOnMap(&A.unit) || !IsOnMap(&B.unit) || (A.unit.ammo == 0 && gSupplyRules)) return;
    int32_t s1 = A.equip->bomberSize * A.numOnline / 10;
    int32_t p = s1 + A.unit.level * ((gWeather != 0 && gWeatherRules) ? 5 : 10);
    int32_t x = s1 / 10;
    if (!SlotIsAir(kCombatDefender) && !predict && gSupplyRules) {
        int32_t maxMove = B.equip->maxMove;
        if (B.unit.fuel > maxMove) {
            int32_t fuel = B.unit.fuel - B.equip->maxFuel * p / 100;
            B.unit.fuel = static_cast<uint8_t>(std::clamp<int32_t>(fuel, maxMove, 255));
        }
        if (B.unit.ammo > 2) {
            int32_t ammo = B.unit.ammo - B.equip->maxAmmo * p / 100;
            B.unit.ammo = static_cast<uint8_t>(ammo < 1 ? 2 : std::min(ammo, 255));
        }
    }
    B.suppression = AddSaturated(B.suppression, x);
}

// Entrenchment lost under attack, the naval fired flag and the count of attacks this turn.
void ApplyDefenderWear(bool close) {
    UnitSlot& d = gCombatants[kCombatDefender].unit;
    uint16_t t = GetHexTerrain(d.x, d.y);
    uint8_t base = t < kNumTerrains ? kTerrainEntrenchment[t] : 0;
    if (close) d.entrenchLevel = static_cast<uint8_t>(d.entrenchLevel > 2 ? d.entrenchLevel - 2 : 0);
    else if (d.entrenchLevel > base) d.entrenchLevel = static_cast<uint8_t>(d.entrenchLevel - 1);
    d.entrenchProgress = 0;
    if (gCombatants[kCombatAttacker].domain == kDomainNaval && gCombatants[kCombatDefender].domain == kDomainNaval)
        d.flags |= kUnitFiredSupport;
    d.timesAttacked = AddSaturated(d.timesAttacked, 1);
}

// One side firing at the other with its losses applied at once.
void Fire(int32_t a, int32_t b, bool predict, bool keepSuppression) {
    bool fired = RollCombatDice(a, b, predict);
    ApplyCombatLosses(b, predict, keepSuppression);
    if (fired) ConsumeAmmo(&gCombatants[a].unit);
}

// The attacker loses a level of entrenchment when the defender can fire back.
void AttackerLeavesCover(bool predict) {
    Combatant& A = gCombatants[kCombatAttacker];
    const Combatant& D = gCombatants[kCombatDefender];
    if (!predict && D.attackValue != 0 && D.numOnline > 0 && A.unit.entrenchLevel > 0)
        A.unit.entrenchLevel = static_cast<uint8_t>(A.unit.entrenchLevel - 1);
}

void ExchangeFire(int32_t order, bool predict, bool keepSuppression) {
    Combatant& A = gCombatants[kCombatAttacker];
    Combatant& D = gCombatants[kCombatDefender];
    if (order == 0) {
        Fire(kCombatAttacker, kCombatDefender, predict, keepSuppression);
        if (D.strength > 0) {
            AttackerLeavesCover(predict);
            Fire(kCombatDefender, kCombatAttacker, predict, false);
        }
    } else if (order == 1) {
        AttackerLeavesCover(predict);
        Fire(kCombatDefender, kCombatAttacker, predict, false);
        if (A.strength > 0) Fire(kCombatAttacker, kCombatDefender, predict, keepSuppression);
    } else {
        AttackerLeavesCover(predict);
        if (D.attackValue != 0 && D.numOnline > 0) ConsumeAmmo(&D.unit);
        if (A.attackValue != 0 && A.numOnline > 0) ConsumeAmmo(&A.unit);
        RollCombatDice(kCombatDefender, kCombatAttacker, predict);
        RollCombatDice(kCombatAttacker, kCombatDefender, predict);
        ApplyCombatLosses(kCombatAttacker, predict, false);
        ApplyCombatLosses(kCombatDefender, predict, keepSuppression);
    }
}

// The end of every attack that got as far as its slots. A unit that fired in reaction is marked here, so that
// every machine that replays the attack marks it too.
bool FinishAttack(const UnitSlot* attacker, const UnitSlot* defender, bool predict, bool show, bool reactionFire) {
    if (!predict) {
        UnitSlot& reactor = gCombatants[kCombatDefender].unit;
        if (reactionFire && reactor.state != kUnitStateFree) reactor.flags |= kUnitFiredSupport;
        WriteBackCombatant(kCombatAttacker);
        if (gCombatants[kCombatDefender].domain != kDomainSameUnit) WriteBackCombatant(kCombatDefender);
        UnitSlot* active = GetUnit(gActivePlayer, gActiveUnit);
        if (active && IsOnMap(active)) ComputeMoveRange(active, 255, 255);
        View().showUnitLayer(gAirLayer);
        View().redrawScreen(false);
    } else if (show) {
        View().showCombatUnitInfo(defender, attacker->strength - gCombatants[kCombatAttacker].unit.strength,
                           defender->strength - gCombatants[kCombatDefender].unit.strength);
    }
    return true;
}

// The forecast said the tank wipes the defender out at no loss: it rolls over it without a fight.
bool TryOverrun(UnitSlot* attacker, UnitSlot* defender, int32_t range, bool fromMessage) {
    NetLogf("OVERRUN start \n");
    int32_t on = std::max(0, defender->strength - defender->suppression);
    int32_t strengthBefore = defender->strength;
    int32_t attackerBefore = attacker->strength;
    gOverrunForecast = 1;
    bool forecast = AttackUnit(attacker, defender, range, false, true, false, fromMessage);
    gOverrunForecast = 0;
    if (!forecast) return false;
    Combatant& A = gCombatants[kCombatAttacker];
    Combatant& D = gCombatants[kCombatDefender];
    if ((attackerBefore - A.strength) + D.strength >= 1) return false;

    int32_t d = std::max(0, strengthBefore - D.strength);
    if (gShowLines) {
        ClearLine(2);
        ShowLine(1, GuiText(kTextOverrun));
        ShowResultLine(3, strengthBefore, 0);
    }
    A.unit.flags |= kUnitMoveState;
    UpdateDossier(&A.unit, &D.unit);
    RemoveCombatant(kCombatDefender, defender);
    gNewEnemySeen = 0;
    int32_t e1 = D.attackValue == 0 ? 0 : std::max(1, D.attackValue + 6 - A.defence) * on / 10;
    int32_t e2 = std::max(1, D.defence + 6 - A.attackValue);
    AddExperience(d * std::min(15, e1 + e2), &A.unit);
    FinishAttack(attacker, defender, false, false, false);
    return true;
}

bool RunAttack(UnitSlot* attacker, UnitSlot* defender, int32_t range, bool reaction, bool predict, bool show,
               bool fromMessage) {
    // 1: the seed that every machine rolls this attack's dice from, drawn from the game's own generator (seeded
    // from the clock at start-up, or with the game's seed), never from the clock itself: how long the screen took
    // to show the moves and fights before must not change the dice, so that a game drawn and the same game played
    // without a display come out the same. The seed travels in the message, so the peers never need to know how
    // it was made.
    if (!predict && !fromMessage) {
        int32_t seed = RandomBelow(32768);
        seed |= RandomBelow(32768) << 15;
        ForceRandomSeed(seed);
        SendAttack(attacker, defender, range, reaction ? 1 : 0, seed, show ? 1 : 0);
    }
    if (predict) gRuggedDefencePossible = 0;
    // 2
    if (!predict) View().closeUnitPanel();
    // 3: infantry on its trucks gets off to fight. A forecast dismounts only its copy.
    UnitSlot dismounted;
    const UnitSlot* def = defender;
    if (!reaction && CurrentClass(defender) == kClassTruck && GetUnitClass(defender) == kClassInfantry) {
        if (predict) {
            dismounted = *defender;
            dismounted.equipInUse = dismounted.ownEquip;
            RelinkUnitEquipment(dismounted);
            dismounted.movePoints = dismounted.equip ? dismounted.equip->maxMove : 0;
            def = &dismounted;
        } else {
            SetUnitEquipmentSlot(defender, 0, fromMessage ? 0 : 1);
        }
    }
    // 4
    if (!predict) {
        attacker->flags &= ~kUnitMoveState;
        if (gNetworkGame)
            NetLogf("ATTACK %d %d at %d %d on %d %d at %d %d \n", attacker->player, attacker->slot, attacker->x,
                    attacker->y, defender->player, defender->slot, defender->x, defender->y);
    }
    // 5: overrun.
    if (!reaction && !predict && GetUnitClass(attacker) == kClassTank && range < 2 &&
        TryOverrun(attacker, defender, range, fromMessage))
        return true;
    // 6: reaction fire is announced.
    if (!predict && reaction && gShowLines) {
        int32_t cls = CurrentClass(defender);
        ShowLine(2, GuiText(cls < kClassFighter ? kTextReactionGround
                                                : (cls < kClassSubmarine ? kTextReactionAir : kTextReactionNaval)));
        WaitLines(2);
    }
    // 7: close combat.
    bool close = CurrentClass(attacker) == kClassInfantry &&
                 (IsCloseTerrain(GetHexTerrain(def->x, def->y)) || CurrentClass(def) == kClassFort);
    // 8
    if (range > GetUnitRange(attacker) + 1) return false;
    if (!SetupCombatant(kCombatAttacker, attacker, false) || !SetupCombatant(kCombatDefender, def, false))
        return false;
    Combatant& A = gCombatants[kCombatAttacker];
    Combatant& D = gCombatants[kCombatDefender];
    // 9: bombers keep the defender suppressed.
    bool keepSuppression = false;
    int32_t messageMode = 0;
    int32_t attackerClass = SlotClass(kCombatAttacker);
    if (attackerClass == kClassLevelBomber) {
        keepSuppression = true;
        messageMode = D.domain == kDomainSameUnit ? 1 : (SlotIsAir(kCombatDefender) ? 0 : 2);
    }
    if (attackerClass == kClassTacBomber || HasLeaderAbility(&A.unit, kAbilityKeepsSuppressed))
        keepSuppression = true;
    // 10
    if (gShowLines) {
        ShowLine(1, NameOf(attacker));
        if (messageMode == 0) {
            ShowLine(2, GuiText(close ? kTextCloseCombat : kTextAttack));
            ShowLine(3, NameOf(def));
        } else if (messageMode == 1) {
            ShowLine(2, GuiText(kTextBomberOwnHex));
            ShowLine(3, " ");
        }
        WaitLines(1);
        ClearLine(1);
        ClearLine(3);
        ClearLine(2);
    }
    const bool reactionFire = reaction;
    auto endAttack = [&]() {
        ApplyAfterAttackFlags(predict);
        return FinishAttack(attacker, def, predict, show, reactionFire);
    };
    // 11: support fire and the special cases.
    if (ResolveFighterIntercept(kCombatAttacker, kCombatDefender, predict) && CheckCombatSlotFlag(kCombatAttacker))
        return endAttack();
    if (gWeather == 1 && gWeatherRules && SlotIsAir(kCombatAttacker) != SlotIsAir(kCombatDefender)) {
        for (Combatant* c : {&A, &D})
            if (!HasLeaderAbility(&c->unit, kAbilityAllWeather)) c->numOnline = static_cast<uint8_t>(c->numOnline / 2);
        if (CheckCombatSlotFlag(kCombatAttacker)) return endAttack();
    }
    if (ResolveAntiAirSupportFire(kCombatAttacker, kCombatDefender, predict) && CheckCombatSlotFlag(kCombatAttacker))
        return endAttack();
    if (ResolveArtillerySupportFire(kCombatAttacker, kCombatDefender, predict, reaction) && !reaction &&
        CheckCombatSlotFlag(kCombatAttacker))
        return endAttack();
    if (SlotIsGround(kCombatAttacker) && attackerClass < kClassFlak && A.numOnline > 0 &&
        SlotIsNaval(kCombatDefender) && GetHexTerrain(def->x, def->y) == kTerrainPort) {
        int16_t rx = 0, ry = 0;
        if (FindRetreatHex(&D.unit, &A.unit, rx, ry)) {
            if (gShowLines) ShowLine(3, GuiText(kTextShipEscapes));
        } else {
            if (!predict) {
                UpdateDossier(&A.unit, &D.unit);
                RemoveCombatant(kCombatDefender, defender);
            } else {
                D.strength = 0;
                D.unit.strength = 0;
                D.numOnline = 0;
            }
            if (gShowLines) ShowLine(3, GuiText(kTextShipLost));
        }
        return endAttack();
    }
    if (SlotClass(kCombatDefender) == kClassSubmarine && !reaction) {
        bool evades = SlotIsAir(kCombatAttacker) ? RollDice(1, 4, __LINE__, __FILE__) == 1
                                                 : RollDice(1, 2, __LINE__, __FILE__) == 1;
        if (evades) {
            if (gShowLines) ShowLine(2, GuiText(SlotIsAir(kCombatAttacker) ? kTextSubEvadesAir : kTextSubEvades));
            return endAttack();
        }
    }
    if (!reaction && attackerClass == kClassInfantry && SlotClass(kCombatDefender) == kClassInfantry) {
        reaction = CheckRuggedDefence(kCombatAttacker, kCombatDefender, true, predict);
        if (reaction && gShowLines) {
            ShowLine(2, GuiText(kTextRuggedDefence));
            WaitLines(1);
        }
    }
    // 12: values and the order of fire.
    int32_t order = reaction ? 1 : 2;
    if (!ComputeCombatValues(kCombatAttacker, kCombatDefender, range, reaction, close)) {
        // Neither may fire: nothing the support steps left in the slots may count.
        A.attackValue = A.defence = D.attackValue = D.defence = 0;
    }
    ComputeInitiative(range, reaction, predict, close, order);
    // 13
    ApplyBomberSupplyStrike(reaction, predict);
    ApplyAfterAttackFlags(predict);
    // 14
    if (!predict) ApplyDefenderWear(close);
    else if (D.unit.entrenchLevel > 0) gRuggedDefencePossible = 1;
    // 15
    ExchangeFire(order, predict, keepSuppression);
    // 16
    if (!predict) {
        WaitLines(1);
        ResolveRetreat(kCombatAttacker, kCombatDefender, close);
    }
    // 17, 18
    return FinishAttack(attacker, def, predict, show, reactionFire);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Helpers of the module's files

int32_t combat_detail::CurrentClass(const UnitSlot* unit) {
    return unit && unit->equip ? unit->equip->equipClass : 0;
}

int32_t combat_detail::SlotClass(int32_t slot) {
    if (slot < 0 || slot >= kNumCombatants || !gCombatants[slot].equip) return 0;
    return gCombatants[slot].equip->equipClass;
}

bool combat_detail::SlotIsAir(int32_t slot) {
    return slot >= 0 && slot < kNumCombatants && gCombatants[slot].equip && IsAirClass(SlotClass(slot));
}

bool combat_detail::SlotIsNaval(int32_t slot) {
    return slot >= 0 && slot < kNumCombatants && gCombatants[slot].equip && IsNavalClass(SlotClass(slot));
}

bool combat_detail::SlotIsGround(int32_t slot) {
    return slot >= 0 && slot < kNumCombatants && gCombatants[slot].equip && !SlotIsAir(slot) && !SlotIsNaval(slot);
}

uint16_t combat_detail::SlotTerrain(int32_t slot, bool* road) {
    if (road) *road = false;
    if (slot < 0 || slot >= kNumCombatants || SlotIsAir(slot)) return kTerrainClear;
    const UnitSlot& u = gCombatants[slot].unit;
    if (road) *road = GetHexTerrainFlag(u.x, u.y);
    return GetHexTerrain(u.x, u.y);
}

bool combat_detail::IsOnMap(const UnitSlot* unit) { return unit && unit->state >= kUnitStateOnMap; }

UnitSlot* combat_detail::RealUnit(int32_t slot) {
    if (slot < 0 || slot >= kNumCombatants || !gCombatants[slot].equip) return nullptr;
    const UnitSlot& copy = gCombatants[slot].unit;
    return GetUnit(copy.player, copy.slot);
}

void combat_detail::WriteBackCombatant(int32_t slot) {
    UnitSlot* real = RealUnit(slot);
    const UnitSlot& copy = gCombatants[slot].unit;
    // A unit removed meanwhile stays removed.
    if (!real || real->state == kUnitStateFree || copy.state == kUnitStateFree) return;
    *real = copy;
}

void combat_detail::RemoveCombatant(int32_t slot, UnitSlot* real) {
    Combatant& c = gCombatants[slot];
    if (c.unit.state == kUnitStateFree) return;
    c.unit.state = kUnitStateFree;
    c.unit.strength = 0;
    if (real && real->state != kUnitStateFree) RemoveUnit(real, true);
    c.unit.displayObject = -1;
}

const char* combat_detail::GuiText(int32_t n) {
    if (n < 0 || n >= kTextTableSlots) return "";
    const char* s = gTextTables[kTextGui].slots[n];
    return s ? s : "";
}

void combat_detail::ShowLine(int32_t box, const char* text) {
    if (box == kMiddleLineBox) {
        // The middle line's box spans the whole bar, over the attacker's and the defender's: printing it would
        // restore the bar under both names. It prints in the gap between them instead.
        LoadScratchBox(kMiddleLineBox);
        gTextBoxes[0].left = static_cast<int16_t>(gTextBoxes[kAttackerLineBox].right + 1);
        gTextBoxes[0].right = static_cast<int16_t>(gTextBoxes[kDefenderLineBox].left - 1);
        box = 0;
    }
    PrintInBox(box, kShadowColour, kLineColour, "%s", text ? text : "");
}

void combat_detail::ClearLine(int32_t box) { RedrawBoxBackground(box); }

void combat_detail::WaitLines(int32_t seconds) {
    if (gShowLines) WaitSeconds(seconds, true);
}

// ---------------------------------------------------------------------------------------------------------------
// The slots and the attack

uint32_t gAttackForecasts = 0;

void ResetCombat() {
    gAttackForecasts = 0;
    for (Combatant& c : gCombatants) c = Combatant{};
    gOverrunForecast = 0;
    gRuggedDefencePossible = 0;
    gShowLines = false;
}

Combatant* GetCombatSlot(int32_t slot) {
    if (slot < 0 || slot >= kNumCombatants) return nullptr;
    return &gCombatants[slot];
}

bool SetupCombatant(int32_t slot, const UnitSlot* unit, bool ranged) {
    if (slot < 0 || slot >= kNumCombatants) return false;
    Combatant& c = gCombatants[slot];
    c = Combatant{};
    if (!unit || !IsOnMap(unit) || !unit->equip) return false;
    c.unit = *unit;
    c.equip = unit->equip;
    c.value = static_cast<int16_t>(GetUnitCostInTens(unit) * (unit->level + 1) / 2);
    c.strength = unit->strength;
    c.domain = GetCombatantDomain(slot);
    int32_t online = std::max(0, unit->strength - unit->suppression);
    if (gSupplyRules && unit->fuel == 0 && unit->equip->maxFuel > 0) online /= 2;
    if (ranged && slot == kCombatSupporter) online /= 2;
    c.numOnline = static_cast<uint8_t>(online);
    return true;
}

bool AttackUnit(UnitSlot* attacker, UnitSlot* defender, int32_t range, bool reaction, bool predict, bool show,
                bool fromMessage) {
    if (!attacker || !defender) return false;
    bool savedShow = gShowLines;
    gShowLines = show && !predict;
    bool result;
    if (predict) {
        ++gAttackForecasts;
        // A forecast leaves the game's dice where they were.
        RandomState saved = SaveRandomState();
        result = RunAttack(attacker, defender, range, reaction, true, show, fromMessage);
        RestoreRandomState(saved);
    } else {
        result = RunAttack(attacker, defender, range, reaction, false, show, fromMessage);
    }
    gShowLines = savedShow;
    return result;
}

bool CheckCombatSlotFlag(int32_t slot) {
    if (slot < 0 || slot >= kNumCombatants || gCombatants[slot].numOnline != 0) return false;
    if (gShowLines) {
        ShowLine(2, GuiText(kTextNothingToFire));
        ClearLine(1);
        ClearLine(3);
    }
    return true;
}

int32_t CompressFireFactor(int32_t f) { return f > 4 ? (2 * f - 8) / 5 + 4 : f; }

void ForecastFireResult(int32_t online, int32_t f, int32_t suppressFrom, int32_t killFrom, int32_t& kills,
                        int32_t& points) {
    int32_t h = 21 - killFrom + f;
    int32_t s = killFrom - suppressFrom;
    if (h < 1) {
        s = s + h - 1;
        h = 1;
    }
    if (h > 19 - s) s -= h - (19 - s);
    h = std::min(h, 19);
    s = std::max(s, 0);
    kills = (online * h * 5 + 50) / 100;
    points = (online * s * 5 + 25) / 50 + kills;
}

bool RollCombatDice(int32_t a, int32_t b, bool predict) {
    if (a < 0 || a >= kNumCombatants || b < 0 || b >= kNumCombatants) return false;
    Combatant& A = gCombatants[a];
    Combatant& B = gCombatants[b];
    if (A.attackValue == 0 || !A.equip || !B.equip) return false;

    int32_t ca = SlotClass(a);
    bool heavy = ca == kClassFort || ca == kClassArtillery || ca == kClassLevelBomber ||
                 (IsNavalClass(ca) && !IsNavalClass(SlotClass(b)));
    int32_t killFrom = kKillFrom[heavy ? 1 : 0];
    int32_t f = CompressFireFactor(A.attackValue - B.defence);
    if (HasLeaderAbility(&B.unit, kAbilityHardTarget)) f -= 2;
    if (HasLeaderAbility(&A.unit, kAbilitySharpShooter)) f += 2;
    int32_t kills = 0, points = 0;
    if (!predict) {
        NetLogf("Rolling Dice for a %s (numOnline = %d) (attackValue = %d) vs \n"
                "a %s (numOnline = %d)(attackValue = %d)\n",
                NameOf(&A.unit), A.numOnline, A.attackValue, NameOf(&B.unit), B.numOnline, B.attackValue);
        UnitSlot* ra = RealUnit(a);
        UnitSlot* rb = RealUnit(b);
        if (ra && rb && ra->state != kUnitStateFree && rb->state != kUnitStateFree) {
            if (View().showBothObjects(ra->displayObject, rb->displayObject)) View().redrawScreen(true);
            bool sameHex = ra->x == rb->x && ra->y == rb->y;
            int32_t layer = A.equip->medium == kMediumAir ? 1 : 0;
            if (sameHex) HideHexOccupant(ra->x, ra->y, layer);
            TurnUnitToward(ra, rb);
            A.unit.facing = ra->facing;
            View().playFiringAnimation(ra->displayObject);
            if (sameHex) ShowHexOccupant(ra->x, ra->y, layer);
        }
        for (int32_t i = 0; i < A.numOnline; ++i) {
            int32_t r = RollDice(1, 20, __LINE__, __FILE__);
            if (r != 1 && r != 20) r += f;
            if (r >= killFrom) {
                ++kills;
                ++points;
            } else if (r >= kSuppressFrom) {
                points += 2;
            }
        }
    } else {
        ForecastFireResult(A.numOnline, f, kSuppressFrom, killFrom, kills, points);
    }

    // A unit cannot lose more than it has.
    kills = std::clamp<int32_t>(kills, 0, std::max(0, B.strength - B.kills));
    if (!predict && kills > 0 && B.kills + kills == B.strength) UpdateDossier(&A.unit, &B.unit);
    B.kills = AddSaturated(B.kills, kills);
    B.suppression = AddSaturated(B.suppression, points / 2);

    if (!predict && kills > 0) {
        int32_t e1 = (B.attackValue == 0 || a == kCombatSupporter)
                         ? 0
                         : std::max(1, B.attackValue + 6 - A.defence) * B.numOnline / 10;
        int32_t e2 = std::max(1, B.defence + 6 - A.attackValue);
        AddExperience(kills * std::min(15, e1 + e2), &A.unit);
        AddExperience(kills * 2, &B.unit);
    }
    return true;
}

void ApplyCombatLosses(int32_t slot, bool predict, bool keepSuppression) {
    if (slot < 0 || slot >= kNumCombatants) return;
    Combatant& c = gCombatants[slot];
    int32_t kills = c.kills, suppression = c.suppression;
    if (kills + suppression > c.strength) {
        if (kills > c.strength) {
            kills = c.strength;
            suppression = 0;
        } else {
            suppression = c.strength - kills;
        }
    }
    c.numOnline = static_cast<uint8_t>(std::max(0, c.numOnline - kills - suppression));
    c.unit.strength = static_cast<uint8_t>(std::max(0, c.unit.strength - kills));
    c.strength = static_cast<uint8_t>(std::max(0, c.strength - kills));
    if (keepSuppression && slot == kCombatDefender) c.unit.suppression = AddSaturated(c.unit.suppression, suppression);
    if (!predict && (slot == kCombatAttacker || slot == kCombatDefender))
        ShowResultLine(slot == kCombatAttacker ? 1 : 3, kills, suppression);
    c.kills = 0;
    c.suppression = 0;
    if (!predict && c.strength == 0 && c.equip) RemoveCombatant(slot, RealUnit(slot));
}

// ---------------------------------------------------------------------------------------------------------------
// Retreat and surrender

bool FindRetreatHex(const UnitSlot* defender, const UnitSlot* attacker, int16_t& x, int16_t& y) {
    if (!defender || !attacker || !defender->equip) return false;
    int32_t k = RollDice(1, 2, __LINE__, __FILE__) - 1;
    uint8_t d0 = GetHexDirection(attacker->x, attacker->y, defender->x, defender->y);
    for (const auto& pair : kRetreatOrder) {
        uint8_t d = static_cast<uint8_t>((d0 + pair[k]) % 8);
        if (!IsHexSideDirection(d)) continue;
        int16_t nx = defender->x, ny = defender->y;
        if (!StepToNeighbourHex(d, nx, ny)) continue;
        if (nx < 1 || ny < 1 || nx >= gGameMap.width - 1 || ny >= gGameMap.height - 1) continue;
        const MoveLayer& cell = gMoveGrid[ny][nx].layer[0];
        if (cell.surfacePlayer < kNumPlayers && cell.surfaceSlot < kUnitsPerPlayer) continue;
        if (GetMoveCost(GetHexTerrain(nx, ny), defender->equip->moveType) == kCostImpassable) continue;
        x = nx;
        y = ny;
        return true;
    }
    return false;
}

uint8_t ResolveRetreat(int32_t a, int32_t d, bool close) {
    if (a < 0 || a >= kNumCombatants || d < 0 || d >= kNumCombatants) return 0;
    Combatant& A = gCombatants[a];
    Combatant& D = gCombatants[d];
    if (D.strength == 0 || D.unit.state == kUnitStateFree) {
        NetLogf("DEFENDER is DEAD \n");
        return 0;
    }
    int32_t own = GetUnitClass(&A.unit);
    if (own == kClassArtillery || own == kClassFort || own == kClassTacBomber || IsNavalClass(own)) {
        NetLogf("DEFENDER does not retreat \n");
        return 0;
    }
    if (D.numOnline > 0) {
        NetLogf("DEFENDER has %d ONLINE \n", D.numOnline);
        return 0;
    }
    if (!SlotIsGround(a) || !SlotIsGround(d)) {
        NetLogf("DEFENDER is an AIR UNIT \n");
        return 0;
    }
    uint16_t t = GetHexTerrain(D.unit.x, D.unit.y);
    if (!close && D.unit.entrenchLevel > (t < kNumTerrains ? kTerrainEntrenchment[t] : 0)) {
        NetLogf("DEFENDER does not retreat \n");
        return 0;
    }
    UnitSlot* real = RealUnit(d);
    if (!real) return 0;
    int16_t x = 0, y = 0;
    if (SlotClass(d) == kClassFort || D.equip->maxMove == 0 || !FindRetreatHex(&D.unit, &A.unit, x, y)) {
        NetLogf("NO RETREAT \n");
        UpdateDossier(&A.unit, &D.unit);
        RemoveCombatant(d, real);
        if (gShowLines) ShowLine(3, GuiText(kTextSurrender));
        return 2;
    }
    SetHexMarkBit(x, y, 1 - D.unit.side);
    // The record takes the combat's results before it moves; the copy then follows the record, so that the
    // write-back at the end does not put the unit back on its old hex.
    WriteBackCombatant(d);
    AnimateUnitMove(real, x, y);
    D.unit = *real;
    D.equip = real->equip;
    bool captured = CaptureHex(real);
    if (captured && EvaluateVictory(real->side) != 255) return EndScenario() ? 1 : 0;
    return 1;
}
