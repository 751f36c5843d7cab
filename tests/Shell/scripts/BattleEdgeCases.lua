-- The battle group's edge cases as a script meets them. The test sets the globals general (type 11),
-- staticGun (type 16), propelledGun (type 17), fighter (an aircraft) and mine.

local function check(condition, what) if not condition then error(what, 2) end end

-- Type names and the goal sets, through the class scopes.
check(Order.OrderTypeToText(35) == "TELEPORT", "OrderTypeToText(35)")
check(Order.OrderTypeToText(0) == "NO_ORDER", "OrderTypeToText(0)")
check(Goal.GoalTypeToText(0) == "NO_GOAL", "GoalTypeToText(0)")
check(Event.EventTypeToText(56) == "FORMATION_STATE_TIME_OUT", "EventTypeToText(56)")
for _, text in ipairs({ Order.OrderTypeToText(36), Goal.GoalTypeToText(48), Event.EventTypeToText(-7) }) do
	check(text == "UNKNOWN", "a type outside the list is UNKNOWN, not " .. tostring(text))
end
check(Goal.IsMovementGoal(Goal.APPROACH_ENEMY) and Goal.IsAttackGoal(Goal.APPROACH_ENEMY), "APPROACH_ENEMY")
check(Goal.IsMovementGoal(Goal.TAKE_COVER) and not Goal.IsAttackGoal(Goal.TAKE_COVER), "TAKE_COVER")
check(not Goal.IsMovementGoal(Goal.WAIT_TO_ATTACK) and not Goal.IsAttackGoal(Goal.WAIT_TO_ATTACK), "WAIT_TO_ATTACK")
check(not Goal.IsMovementGoal(99) and not Goal.IsAttackGoal(-1), "goal types outside the sets")

-- Records: orders are the script's to change, events are not.
local order = Order(Order.GOTO_POS)
order.number = 2.5
order.pos3D = Vector3(1, 2, 3)
check(order.type == 1 and order.number == 2.5 and order.pos3D.z == 3, "Order properties are read-write")
local event = Event(Event.AT_DEST, general)
-- The source is a handle the object manager resolves; these objects are not in it.
check(event.type == Event.AT_DEST and event.number == NO_ORIENTATION, "Event(type, source)")
local ok, message = pcall(function() event.number = 1 end)
check(not ok, "assigning an Event property is an error")

-- The unit record's constants.
check(TF_RTSUnit.TYPE_TANK == 23 and TF_RTSUnit.CLASS_NAVY == 4, "TYPE_TANK, CLASS_NAVY")
check(not pcall(function() return TF_RTSUnit.CLASS_3 end), "no class constant 3")
for name, value in pairs({ TYPE_INFANTRY_GENERAL = 11, TYPE_STATIC_ANTIAIRCRAFT = 16, TYPE_TRANSPORT_SHIP = 37 }) do
	check(TF_RTSUnit[name] == value, "TF_RTSUnit." .. name)
end

-- Casts.
check(RTSCasts.GetStaticVehicleUnit(staticGun) ~= nil, "a type 16 gun is a static vehicle")
check(RTSCasts.GetStaticVehicleUnit(propelledGun) == nil, "a type 17 gun is not")
check(RTSCasts.GetStaticVehicleUnit(staticGun):IsPropelled() == false, "a static gun has the vehicle members")
check(RTSCasts.GetTerrainUnit(fighter) == nil and RTSCasts.GetAirUnit(fighter) ~= nil, "an aircraft is no terrain unit")
for _, cast in ipairs({ "GetBaseUnit", "GetInfantryUnit", "GetGeneralUnit", "GetVehicleUnit", "GetTransportVehicleUnit",
		"GetStaticVehicleUnit", "GetTerrainUnit", "GetAirUnit", "GetNavalUnit", "GetBuilding" }) do
	check(RTSCasts[cast](mine) == nil, cast .. " of a mine")
	check(RTSCasts[cast](nil) == nil, cast .. " of nil")
end

-- A general has the members of all five levels and his own Retreat.
local g = RTSCasts.GetGeneralUnit(general)
check(g:GetUnitCount() == 0 and g:GetPosStatus() == 0 and g:GetFormationLevel() == nil, "general, infantry, terrain")
check(g:IsInfantryUnit() and g:GetId() == general:GetId(), "base unit, base object")
check(g.Retreat ~= RTSCasts.GetTerrainUnit(propelledGun).Retreat, "the general's own Retreat")
local last = g:GetLastOrderPos()
last.x = 99
check(g:GetLastOrderPos().x ~= 99, "GetLastOrderPos gives a copy")

-- Script-given indices answer nothing instead of reading past the unit's weapons.
check(g:GetWeaponMaxRange(-1) == 0 and g:GetWeaponMaxRange(50) == 0, "GetWeaponMaxRange out of range")
check(g:GetWeaponMaxRange(UNIT_MAIN_WEAPON, mine) >= 0, "GetWeaponMaxRange with a target")
check(g:GetRandomizer():GetNormalizedRandomFloat() < 1, "GetRandomizer")

-- GetValidDest works on the script's own vector.
local dest = Vector3(5, 0, 5)
local valid = RTSCasts.GetTerrainUnit(general):GetValidDest(dest)
check(type(valid) == "boolean", "GetValidDest answers")

-- Zones (none loaded: every point is zone 255).
check(not TerrainTacticalDataManager:IsGameZone(1) and not TerrainTacticalDataManager:IsGameZone(60), "IsGameZone")
check(TerrainTacticalDataManager:IsPassZone(60) and TerrainTacticalDataManager:IsPassZone(254), "IsPassZone")
check(TerrainTacticalDataManager:IsPassZone(255), "zone 255 counts as a pass zone")
check(TerrainTacticalDataManager:IsGameZone(2) and TerrainTacticalDataManager:IsGameZone(59), "IsGameZone 2..59")

-- An AI group of no configuration is empty.
local group = RTSAIGroupsManager:GetAIGroup("nope", 4)
check(group:Empty(), "GetAIGroup of an unknown configuration")

return "done"
