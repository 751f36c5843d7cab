-- The mission of a fought battle: it is over when one side has lost nine tenths of its strength;
-- the result is told from the player's side.
--
-- A battle started straight on a map (game mode 0) has no army AI to lead its sides: on the
-- mission's first look at the running battle each army's armed ground units advance as a group
-- towards the other side and halt a short way off, where they fight on by themselves. Its aircraft
-- take off, its lorries go to hitch their guns, and on later looks (one a second) the aircraft in
-- the air attack (fighters the enemy's aircraft in the air, else strafe its nearest ground unit;
-- bombers the enemy's ground units), a lorry with its gun in tow sets it down short of the enemy, and from the
-- eighth look the ships shell the nearest enemy vehicle (else soldier) their guns reach.

RTSMission = {
	StartStrength = nil,
	LossLimit = 0.1,
	Opened = false,
	-- Metres left between the lines the two sides halt on.
	ApproachGap = 30,
	-- Metres behind its own side's line a towed gun is set down.
	GunStandOff = 20,
	-- Looks between two orders to the same aircraft or ship, so that they follow the fight.
	RetaskLooks = 20,
	-- Looks before the ships open fire: the ground forces close in first, so the fight is not all theirs.
	ShipsJoinLook = 8,
	Looks = 0,
	Tasks = {},
}

local ORDER_GOTO_POS = 1
local ORDER_ATTACK_POS = 2
local ORDER_ATTACK_UNIT = 3
local ORDER_LOAD_CANNON = 22
local ORDER_UNLOAD_CANNON = 23
local ORDER_TAKE_OFF = 30

-- Unit types of the battle unit table.
local TYPE_TOWED_FLAK = 16
local TYPE_TOWED_ANTITANK = 18
local TYPE_FIELD_GUN = 20
local TYPE_TRANSPORT = 25
local TYPE_SUPPLY = 26
local TYPE_FIGHTER = 27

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

local function IsStaticGun(unit)
	local t = unit:GetUnitType()
	return t == TYPE_TOWED_FLAK or t == TYPE_TOWED_ANTITANK or t == TYPE_FIELD_GUN
end

local function IsCarrier(unit)
	local t = unit:GetUnitType()
	return t == TYPE_TRANSPORT or t == TYPE_SUPPLY
end

-- The army's units still standing that the test accepts, in the army's order.
local function LivingUnits(army, accept)
	local units = {}
	for i = 0, army:GetJoinedUnitCount() - 1 do
		local unit = army:GetUnit(i)
		if unit ~= nil and not unit:IsDestroyed() and accept(unit) then
			table.insert(units, unit)
		end
	end
	return units
end

-- The lorries and the anti-tank guns (then the field guns) they tow, paired in the army's order; the
-- flak stays where it stands.
local function GunTeams(army)
	local carriers = LivingUnits(army, IsCarrier)
	local guns = LivingUnits(army, function(u) return u:GetUnitType() == TYPE_TOWED_ANTITANK end)
	for _, gun in ipairs(LivingUnits(army, function(u) return u:GetUnitType() == TYPE_FIELD_GUN end)) do
		table.insert(guns, gun)
	end
	local teams = {}
	for i = 1, math.min(#carriers, #guns) do
		teams[i] = { carrier = carriers[i], gun = guns[i] }
	end
	return teams
end

-- The army's armed ground units still standing, as one group, less its guns and the lorries that
-- tow them; nil when it has none.
local function AdvancingGroup(army, id, teams)
	local towing = {}
	for _, team in ipairs(teams) do
		towing[team.carrier:GetId()] = true
	end
	local group = RTSUnitGroup(id, army)
	for _, unit in ipairs(LivingUnits(army, function(u)
		return u:IsTerrainUnit() and u:IsArmed() and not IsStaticGun(u) and not towing[u:GetId()]
	end)) do
		group:AddUnit(unit)
	end
	if group:GetUnitCount() == 0 or not group:UpdateCenter() then
		return nil
	end
	return group
end

-- The mean of the points; nil without any.
local function MeanOf(points)
	local x, y, z = 0, 0, 0
	for _, p in ipairs(points) do
		x, y, z = x + p.x, y + p.y, z + p.z
	end
	if #points == 0 then
		return nil
	end
	return Vector3(x / #points, y / #points, z / #points)
end

-- The mean of the centres of the groups of the armies on the other side of the army.
local function EnemyCentre(armies, army, centres)
	local points = {}
	for j, other in ipairs(armies) do
		if centres[j] ~= nil and other:GetFightingSide() ~= army:GetFightingSide() then
			table.insert(points, centres[j])
		end
	end
	return MeanOf(points)
end

-- The centre of the armies' ground units still standing; nil when none stands.
local function GroundCentre(armies)
	local points = {}
	for _, army in ipairs(armies) do
		for _, unit in ipairs(LivingUnits(army, function(u) return u:IsTerrainUnit() end)) do
			table.insert(points, unit:GetPos())
		end
	end
	return MeanOf(points)
end

local function Enemies(armies, army)
	local enemies = {}
	for _, other in ipairs(armies) do
		if other:GetFightingSide() ~= army:GetFightingSide() then
			table.insert(enemies, other)
		end
	end
	return enemies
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
	local groups, centres, teams = {}, {}, {}
	for i, army in ipairs(armies) do
		teams[i] = GunTeams(army)
		groups[i] = AdvancingGroup(army, 100 + i, teams[i])
		if groups[i] ~= nil then
			centres[i] = groups[i]:GetCenter()
		end
	end
	for i, army in ipairs(armies) do
		local own = groups[i]
		local enemy = EnemyCentre(armies, army, centres)
		if own ~= nil and enemy ~= nil then
			local c = own:GetCenter()
			local dx, dz = enemy.x - c.x, enemy.z - c.z
			local d = math.sqrt(dx * dx + dz * dz)
			local walk = d / 2 - self.ApproachGap / 2
			if walk > 0 then
				local order = Order(ORDER_GOTO_POS)
				order.pos3D = Vector3(c.x + dx / d * walk, c.y, c.z + dz / d * walk)
				own:SetOrder(order)
			end
			-- Each lorry hitches its gun; the gun goes down behind the line the group halts on.
			local setDown = math.max(0, walk - self.GunStandOff)
			for _, team in ipairs(teams[i]) do
				local order = Order(ORDER_LOAD_CANNON)
				order.object = team.gun
				team.carrier:SetOrder(order)
				team.at = Vector3(c.x + dx / d * setDown, c.y, c.z + dz / d * setDown)
				self.Tasks[team.carrier:GetId()] = { team = team, army = army }
			end
		end
		for _, aircraft in ipairs(LivingUnits(army, function(u) return u:IsAirUnit() end)) do
			aircraft:SetOrder(Order(ORDER_TAKE_OFF))
			self.Tasks[aircraft:GetId()] = { army = army, aircraft = aircraft, at = -1 }
		end
		for _, ship in ipairs(LivingUnits(army, function(u) return u:IsNavyUnit() end)) do
			self.Tasks[ship:GetId()] = { army = army, ship = ship, at = -1 }
		end
	end
end

-- A lorry whose gun hangs on its hook takes it to the place set at the opening and sets it down.
local function FollowGunTeam(task)
	local team = task.team
	if team.sent or team.carrier:IsDestroyed() or team.gun:IsDestroyed() or not team.gun:IsTowed() then
		return
	end
	team.sent = true
	local order = Order(ORDER_UNLOAD_CANNON)
	order.pos3D = team.at
	team.carrier:SetOrder(order)
end

-- The first enemy aircraft in the air, or nil.
local function AirborneEnemy(armies, army)
	for _, enemy in ipairs(Enemies(armies, army)) do
		local flying = LivingUnits(enemy, function(u) return u:IsAirUnit() and u:IsInMap() end)
		if #flying > 0 then
			return flying[1]
		end
	end
	return nil
end

-- The enemy's ground unit nearest the point that can be fired at (not inside a house or a
-- vehicle), or nil.
local function NearestGroundEnemy(armies, army, from)
	local best, bestD = nil, nil
	for _, enemy in ipairs(Enemies(armies, army)) do
		for _, unit in ipairs(LivingUnits(enemy, function(u)
			return u:IsTerrainUnit() and u:IsOnMap() and u:IsEnemyTargetActivated()
		end)) do
			local p = unit:GetPos()
			local dx, dz = p.x - from.x, p.z - from.z
			local d = dx * dx + dz * dz
			if bestD == nil or d < bestD then
				best, bestD = unit, d
			end
		end
	end
	return best
end

-- An aircraft in the air attacks, and again every few looks: a fighter the first enemy aircraft
-- in the air, else the enemy's ground unit nearest it, which it strafes; a bomber the centre of
-- the enemy's ground units.
function RTSMission:FollowAircraft(armies, task)
	local aircraft = task.aircraft
	if aircraft:IsDestroyed() or not aircraft:IsInMap() then
		return
	end
	if task.at >= 0 and self.Looks - task.at < self.RetaskLooks then
		return
	end
	local centre = GroundCentre(Enemies(armies, task.army))
	local target = nil
	if aircraft:GetUnitType() == TYPE_FIGHTER then
		target = AirborneEnemy(armies, task.army) or NearestGroundEnemy(armies, task.army, aircraft:GetPos())
	end
	local order
	if target ~= nil then
		order = Order(ORDER_ATTACK_UNIT)
		order.object = target
	elseif centre ~= nil then
		order = Order(ORDER_ATTACK_POS)
		order.pos3D = centre
	else
		return
	end
	task.at = self.Looks
	aircraft:SetOrder(order)
end

-- A ship shells the nearest enemy vehicle its guns reach (the nearest soldier when no vehicle is in
-- reach), and again every few looks.
function RTSMission:FollowShip(armies, task)
	local ship = task.ship
	if self.Looks < self.ShipsJoinLook or ship:IsDestroyed() or
		(task.at >= 0 and self.Looks - task.at < self.RetaskLooks) then
		return
	end
	local from = ship:GetPos()
	local reach = ship:GetWeaponMaxRange(0)
	local best, bestD, bestVehicle = nil, nil, false
	for _, enemy in ipairs(Enemies(armies, task.army)) do
		for _, unit in ipairs(LivingUnits(enemy, function(u) return u:IsTerrainUnit() end)) do
			local p = unit:GetPos()
			local dx, dz = p.x - from.x, p.z - from.z
			local d = math.sqrt(dx * dx + dz * dz)
			local vehicle = unit:IsVehicleUnit()
			local better = bestD == nil or (vehicle and not bestVehicle) or (vehicle == bestVehicle and d < bestD)
			if d <= reach and better then
				best, bestD, bestVehicle = p, d, vehicle
			end
		end
	end
	if best == nil then
		return
	end
	task.at = self.Looks
	local order = Order(ORDER_ATTACK_POS)
	order.pos3D = best
	ship:SetOrder(order)
end

-- Every look after the first: the orders that wait on how the battle goes.
function RTSMission:FollowBattle()
	if gameMode ~= 0 then
		return
	end
	self.Looks = self.Looks + 1
	local armies = BattleArmies()
	local ids = {}
	for id in pairs(self.Tasks) do
		table.insert(ids, id)
	end
	-- The same order every run: by unit id.
	table.sort(ids)
	for _, id in ipairs(ids) do
		local task = self.Tasks[id]
		if task.team ~= nil then
			FollowGunTeam(task)
		elseif task.aircraft ~= nil then
			self:FollowAircraft(armies, task)
		elseif task.ship ~= nil then
			self:FollowShip(armies, task)
		end
	end
end

-- The strength of every fighting side the battle judges: the side numbers in order, and the
-- strength by side. Two sides are defenders (0) and attackers (1); with more each is its own.
local function Strengths()
	local sides = RTSFightingSides()
	local strengths = {}
	for _, side in ipairs(sides) do
		strengths[side] = RTSSideStrength(side)
	end
	return sides, strengths
end

-- The battle starts, before any shot: the strengths the losses are measured against.
function RTSMission:Start()
	local _, strengths = Strengths()
	self.StartStrength = strengths
end

-- A side still stands while it keeps more than the loss limit of what it started with; a side
-- that had nothing to lose cannot be beaten.
local function Stands(start, now)
	return start <= 0 or now > start * RTSMission.LossLimit
end

function IsBattleOver()
	if RTSMission.Opened then
		RTSMission:FollowBattle()
	else
		RTSMission:OpenBattle()
	end
	local sides, strengths = Strengths()
	-- A battle whose start was not told: measured at the first look.
	if RTSMission.StartStrength == nil then
		RTSMission.StartStrength = strengths
	end
	local start = RTSMission.StartStrength
	-- Only the sides that had something to lose are judged; with fewer than two, nobody can win.
	local judged, standing = 0, 0
	for _, side in ipairs(sides) do
		local first = start[side] or 0
		if first > 0 then
			judged = judged + 1
			if Stands(first, strengths[side]) then
				standing = standing + 1
			end
		end
	end
	if judged < 2 then
		return 0
	end
	-- Over when at most one side still stands.
	if standing <= 1 then
		return 1
	end
	return 0
end

function EvaluateBattle()
	local result = BattleResult()
	local sides, strengths = Strengths()
	local start = RTSMission.StartStrength or strengths
	local total = 0
	for _, side in ipairs(sides) do
		total = total + strengths[side]
	end
	local side = RTSPlayerSide()
	-- Two computer sides: the result is told from the defenders' side.
	if side < 0 and total > 0 then
		side = 0
	end
	if total <= 0 or side < 0 then
		result.victoryDegree = BATTLE_NO_RESULT
		result.fightingSideWinner = -1
		return result
	end
	-- The winner is the strongest side still standing (the lowest of equals); when none stands,
	-- the strongest of all.
	local winner, best = nil, -1
	for _, pass in ipairs({ true, false }) do
		for _, s in ipairs(sides) do
			local standing = Stands(start[s] or 0, strengths[s])
			if (standing or not pass) and strengths[s] > best then
				winner, best = s, strengths[s]
			end
		end
		if winner ~= nil then
			break
		end
	end
	local share = best / total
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
	self.Looks = 0
	self.Tasks = {}
end
