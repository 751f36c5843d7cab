-- The mission of a fought battle: it is over when one side has lost nine tenths of its strength;
-- the result is told from the player's side.
--
-- A battle started straight on a map (game mode 0) has no army AI to lead its sides: on the
-- mission's first look at the running battle every armed ground unit is sent at a unit of the
-- other side, and from there the units fight on by themselves.

RTSMission = {
	StartStrength = nil,
	LossLimit = 0.1,
	Opened = false,
}

local ORDER_ATTACK_UNIT = 3
local ARMY_NAMES = { "army0", "army1", "army2", "army3" }

local function BattleArmies()
	local armies = {}
	for _, name in ipairs(ARMY_NAMES) do
		local army = _G[name]
		if army ~= nil then
			table.insert(armies, army)
		end
	end
	return armies
end

-- The army's ground units still standing, in the army's order; armed ones only when asked.
local function StandingGroundUnits(army, armedOnly)
	local units = {}
	for i = 0, army:GetUnitCount() - 1 do
		local unit = army:GetUnit(i)
		if unit ~= nil and unit:IsTerrainUnit() and not unit:IsDestroyed() and (not armedOnly or unit:IsArmed()) then
			table.insert(units, unit)
		end
	end
	return units
end

-- Each army's units in turn take the units of the other side as targets, one each, round.
function RTSMission:OpenBattle()
	if self.Opened then
		return
	end
	self.Opened = true
	if gameMode ~= 0 then
		return
	end
	local armies = BattleArmies()
	for _, army in ipairs(armies) do
		local targets = {}
		for _, other in ipairs(armies) do
			if other:GetFightingSide() ~= army:GetFightingSide() then
				for _, unit in ipairs(StandingGroundUnits(other, false)) do
					table.insert(targets, unit)
				end
			end
		end
		if #targets > 0 then
			for n, unit in ipairs(StandingGroundUnits(army, true)) do
				local order = Order(ORDER_ATTACK_UNIT)
				order.object = targets[(n - 1) % #targets + 1]
				unit:SetOrder(order)
			end
		end
	end
end

local function Strengths()
	return RTSSideStrength(0), RTSSideStrength(1)
end

function IsBattleOver()
	RTSMission:OpenBattle()
	local defenders, attackers = Strengths()
	if RTSMission.StartStrength == nil then
		RTSMission.StartStrength = { defenders, attackers }
	end
	local start = RTSMission.StartStrength
	if start[1] <= 0 or start[2] <= 0 then
		return 0
	end
	if defenders <= start[1] * RTSMission.LossLimit or attackers <= start[2] * RTSMission.LossLimit then
		return 1
	end
	return 0
end

function EvaluateBattle()
	local result = BattleResult()
	local defenders, attackers = Strengths()
	local total = defenders + attackers
	local side = RTSPlayerSide()
	if total <= 0 or side < 0 then
		result.victoryDegree = BATTLE_NO_RESULT
		result.fightingSideWinner = -1
		return result
	end
	local winner = 0
	if attackers > defenders then
		winner = 1
	end
	local share = math.max(attackers, defenders) / total
	result.fightingSideWinner = winner
	if winner == side then
		if share > 0.9 then
			result.victoryDegree = BATTLE_MAJOR_VICTORY
		else
			result.victoryDegree = BATTLE_MINOR_VICTORY
		end
	else
		if share > 0.9 then
			result.victoryDegree = BATTLE_MAJOR_DEFEAT
		else
			result.victoryDegree = BATTLE_MINOR_DEFEAT
		end
	end
	return result
end

-- A new battle measures its sides again.
function RTSMission:Reset()
	self.StartStrength = nil
	self.Opened = false
end
