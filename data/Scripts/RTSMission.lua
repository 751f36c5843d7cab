-- The mission of a fought battle: it is over when one side has lost nine tenths of its strength;
-- the result is told from the player's side.

RTSMission = {
	StartStrength = nil,
	LossLimit = 0.1,
}

local function Strengths()
	return RTSSideStrength(0), RTSSideStrength(1)
end

function IsBattleOver()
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
end
