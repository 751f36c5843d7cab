-- The battle group as a script sees it. Part one: every class, member and constant of
-- BattleSurface.lua exists under its name, with the constants' values. The failures are gathered and
-- reported together, so that one run names everything missing.

local missing = {}
local function miss(what) missing[#missing + 1] = what end

local function lookup(holder, name)
	local ok, value = pcall(function() return holder[name] end)
	if ok then return value end
	return nil
end

-- The four classes whose global is their one object.
local singletons = { RTSWorldState = true, RTSArmyAnalyzer = true, RTSAIGroupsManager = true,
	TerrainTacticalDataManager = true }

for _, entry in ipairs(BattleSurface) do
	local name = entry[1]
	local holder = rawget(_G, name)
	if holder == nil then
		miss(name)
	else
		if singletons[name] and string.find(tostring(holder), "^class ") then miss(name .. " is not its object") end
		-- RTSCasts is a table of functions; the rest are classes or their one object.
		local members = BindingMembers(holder)
		if members == nil and type(holder) == "table" then
			members = {}
			for key in pairs(holder) do members[key] = true end
		end
		members = members or {}
		for _, member in ipairs(entry.members) do
			if not members[member] then miss(name .. "." .. member) end
		end
		for _, property in ipairs(entry.properties or {}) do
			if not members[property] then miss(name .. "." .. property) end
		end
		for constant, value in pairs(entry.constants or {}) do
			local found = lookup(holder, constant)
			if found ~= value then miss(name .. "." .. constant .. " = " .. tostring(found) .. ", not " .. value) end
		end
	end
end

local globals = { BATTLE_ACTIVE = 0, BATTLE_OVER = 1, NO_ORIENTATION = -2147483648.0, UNIT_MAIN_WEAPON = 0,
	UNIT_INFANTRY_GRENADE_WEAPON = 1, RTS_TERRAIN_UNIT_AI_RESOURCE = 1, RTS_AIR_UNIT_AI_RESOURCE = 2,
	RTS_NAVAL_UNIT_AI_RESOURCE = 3 }
for name, value in pairs(globals) do
	if rawget(_G, name) ~= value then miss(name .. " = " .. tostring(rawget(_G, name))) end
end

if #missing > 0 then error("missing: " .. table.concat(missing, ", "), 0) end
return "done"
