-- Helpers shared by the campaign and battle scripts.

Common = Common or {}

function Common.Clamp(value, low, high)
	if value < low then return low end
	if value > high then return high end
	return value
end

function Common.Lerp(from, to, share)
	return from + (to - from) * Common.Clamp(share, 0, 1)
end

-- Number of entries of a table, whatever its keys.
function Common.Count(t)
	local n = 0
	for _ in pairs(t) do n = n + 1 end
	return n
end
