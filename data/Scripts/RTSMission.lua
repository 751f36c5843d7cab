-- The mission of a fought battle: it is over when one side has lost nine tenths of its strength;
-- the result is told from the player's side.
--
-- A battle started straight on a map (game mode 0) has no army AI to lead its sides: on the
-- mission's first look at the running battle each army's armed ground units advance as a group
-- towards the other side and halt a short way off, where they fight on by themselves.

RTSMission = {
	StartStrength = nil,
	LossLimit = 0.1,
	Opened = false,
	-- Metres left between the lines the two sides halt on.
	ApproachGap = 30,
}

local ORDER_GOTO_POS = 1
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

-- The army's armed ground units still standing, as one group; nil when it has none.
local function AdvancingGroup(army, id)
	local group = RTSUnitGroup(id, army)
	for i = 0, army:GetUnitCount() - 1 do
		local unit = army:GetUnit(i)
		if unit ~= nil and unit:IsTerrainUnit() and unit:IsArmed() and not unit:IsDestroyed() then
			group:AddUnit(unit)
		end
	end
	if group:GetUnitCount() == 0 or not group:UpdateCenter() then
		return nil
	end
	return group
end

function RTSMission:OpenBattle()
	if self.Opened then
		return
	end
	self.Opened = true
	if gameMode ~= 0 then
		return
	end
	local armies = BattleArmies()
	local groups = {}
	for i, army in ipairs(armies) do
		groups[i] = AdvancingGroup(army, 100 + i)
	end
	for i, army in ipairs(armies) do
		local own = groups[i]
		-- The other side's centre: the mean of its armies' centres.
		local ex, ez, n = 0, 0, 0
		for j, other in ipairs(armies) do
			if groups[j] ~= nil and other:GetFightingSide() ~= army:GetFightingSide() then
				local c = groups[j]:GetCenter()
				ex, ez, n = ex + c.x, ez + c.z, n + 1
			end
		end
		if own ~= nil and n > 0 then
			local c = own:GetCenter()
			local dx, dz = ex / n - c.x, ez / n - c.z
			local d = math.sqrt(dx * dx + dz * dz)
			local walk = d / 2 - self.ApproachGap / 2
			if walk > 0 then
				local order = Order(ORDER_GOTO_POS)
				order.pos3D = Vector3(c.x + dx / d * walk, c.y, c.z + dz / d * walk)
				own:SetOrder(order)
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
