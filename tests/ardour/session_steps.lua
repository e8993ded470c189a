-- One step of the Ardour session test, run by ardour7-lua (Ardour's headless
-- Lua interpreter) in a process of its own; run-ardour-test.sh runs the steps
-- in order and judges them by the lines printed here:
--   CHECK PASS|FAIL <name> <detail>    one per check
--   STEP-DONE <step>                   every check of the step has run
-- ardour7-lua's exit status says nothing about a Lua error, and Ardour can
-- crash while it tears a session down, so the status is not the verdict.
--
-- Environment: TONVALE_STEP (make, export, reopen), TONVALE_TRACK (stereo,
-- mono), TONVALE_SESSION_FOLDER, TONVALE_EXPORT_FOLDER, TONVALE_EXPORT_PRESET.
--
--   make    a 48 kHz session with one track of test audio (a region on the
--           track's playlist, bounced from Ardour's own noise generator),
--           the module inserted by name, two parameters set; saved
--   export  the saved session loaded; an export through the module
--   reopen  loaded again; the parameters restored, a second export at the
--           level of the first

io.stdout:setvbuf ("no")

local pluginName = "Tonvale QR5172"
local parameterNames = { "onBypass", "chorusType", "rate", "rateSync", "depth", "mix", "level", "stereo", "sync" }
local chorusTypeIndex, stereoIndex = 1, 7
local dimension = 0.5 -- "chorusType": Ensemble 0, Dimension 0.5, Tribunal 1
local sampleRate = 48000
local inputLength = 2 * sampleRate
local sessionName = "hosted"
local trackName = "Chorus"

local step = os.getenv ("TONVALE_STEP")
local kind = os.getenv ("TONVALE_TRACK")
local sessionFolder = os.getenv ("TONVALE_SESSION_FOLDER")
local exportFolder = os.getenv ("TONVALE_EXPORT_FOLDER")
local exportPreset = os.getenv ("TONVALE_EXPORT_PRESET")
local trackInputs = (kind == "mono") and 1 or 2

local function check (name, ok, detail)
	print (string.format ("CHECK %s %s %s", ok and "PASS" or "FAIL", name, detail or ""))
	return ok
end

-- WAV files, as Ardour writes them (integer PCM or 32-bit float, any chunks);
-- returns a table of channels, each a table of samples, or nil and a reason.
local function readWav (path)
	local f = io.open (path, "rb")
	if not f then return nil, "cannot open " .. path end
	local data = f:read ("a")
	f:close ()
	if data:sub (1, 4) ~= "RIFF" or data:sub (9, 12) ~= "WAVE" then return nil, "not a WAV file: " .. path end
	local pos, tag, channels, bits = 13, nil, nil, nil
	while pos + 8 <= #data do
		local id = data:sub (pos, pos + 3)
		local size = string.unpack ("<I4", data, pos + 4)
		local body = pos + 8
		if id == "fmt " then
			tag, channels = string.unpack ("<I2I2", data, body)
			bits = string.unpack ("<I2", data, body + 14)
			if tag == 0xFFFE then tag = string.unpack ("<I2", data, body + 24) end
		elseif id == "data" then
			if not channels then return nil, "no format chunk: " .. path end
			local bytes = bits // 8
			local frames = math.min (size, #data - body + 1) // (bytes * channels)
			local format
			if tag == 3 and bits == 32 then format = "<f"
			elseif tag == 1 and bits == 16 then format = "<i2"
			elseif tag == 1 and bits == 24 then format = "<i3"
			elseif tag == 1 and bits == 32 then format = "<i4"
			else return nil, string.format ("unread sample format %d/%d bits: %s", tag, bits, path) end
			local scale = (tag == 3) and 1.0 or 1.0 / (1 << (bits - 1))
			local out = {}
			for c = 1, channels do out[c] = {} end
			local p = body
			for i = 1, frames do
				for c = 1, channels do
					out[c][i] = string.unpack (format, data, p) * scale
					p = p + bytes
				end
			end
			return out
		end
		pos = body + size + (size % 2)
	end
	return nil, "no data chunk: " .. path
end

local function rmsOf (samples)
	local sum = 0.0
	for i = 1, #samples do sum = sum + samples[i] * samples[i] end
	return math.sqrt (sum / math.max (#samples, 1))
end

local function decibels (x) return 20.0 * math.log (math.max (x, 1e-30), 10) end

local function largestDifference (a, b)
	local d = 0.0
	for i = 1, math.min (#a, #b) do d = math.max (d, math.abs (a[i] - b[i])) end
	return d
end

local function allFinite (samples)
	for i = 1, #samples do
		local x = samples[i]
		if x ~= x or x == math.huge or x == -math.huge then return false end
	end
	return true
end

local function findTrack (session)
	local route = session:route_by_name (trackName)
	if route:isnil () then return nil end
	return route:to_track ()
end

local function moduleInsert (track)
	for i = 0, 16 do
		local proc = track:nth_plugin (i)
		if proc:isnil () then break end
		local insert = proc:to_insert ()
		if not insert:isnil () and insert:plugin (0):name () == pluginName then return insert end
	end
	return nil
end

-- One instance, taking and giving two channels, whatever the track has.
local function checkInsert (insert)
	check ("one-instance", insert:get_count () == 1, "instances " .. insert:get_count ())
	local ins, outs = insert:natural_input_streams ():n_audio (), insert:natural_output_streams ():n_audio ()
	check ("two-in-two-out", ins == 2 and outs == 2, string.format ("%d in / %d out", ins, outs))
end

local function parameterValue (insert, index)
	return ARDOUR.LuaAPI.get_plugin_insert_param (insert, index, true)
end

local function checkParametersSet (insert, when)
	local chorusType, stereo = parameterValue (insert, chorusTypeIndex), parameterValue (insert, stereoIndex)
	check ("chorusType-" .. when, math.abs (chorusType - dimension) < 1e-4, "chorusType " .. chorusType)
	check ("stereo-" .. when, stereo == 1.0, "stereo " .. stereo)
end

local function inputChannels (track)
	local region = nil
	for r in track:playlist ():region_list ():iter () do region = r:to_audioregion () end
	if not region then return nil, "no region on the track" end
	local channels = {}
	for c = 0, region:n_channels () - 1 do
		local path = region:source (c):to_filesource ():path ()
		local wav, why = readWav (path)
		if not wav then return nil, why end
		channels[c + 1] = wav[1]
	end
	return channels
end

local function exportThrough (session, name)
	-- A step run once more after a host crash exports again; what the crashed
	-- run may have left is not read as this export.
	local path = exportFolder .. "/" .. name .. ".wav"
	os.remove (path)
	local export = session:simple_export ()
	export:set_name (name)
	export:set_folder (exportFolder)
	export:set_range (0, inputLength)
	if not check ("export-preset", export:set_preset (exportPreset), exportPreset) then return nil end
	if not check ("export-" .. name, export:run_export (), name) then return nil end
	local wav, why = readWav (path)
	check ("export-readable-" .. name, wav ~= nil, why or "")
	return wav
end

-- An export is judged against the track's input: finite, not silent, changed
-- by the module, and with a signal of its own on both output channels.
local function checkExport (wav, input, name)
	if not check ("stereo-file-" .. name, #wav == 2, #wav .. " channels") then return end
	for c = 1, 2 do
		local inputChannel = input[math.min (c, #input)]
		check (string.format ("length-%s-%d", name, c), #wav[c] == #inputChannel, #wav[c] .. " samples")
		check (string.format ("finite-%s-%d", name, c), allFinite (wav[c]))
		local level = rmsOf (wav[c])
		check (string.format ("not-silent-%s-%d", name, c), level > 1e-3, string.format ("%.2f dBFS", decibels (level)))
		local d = largestDifference (wav[c], inputChannel)
		check (string.format ("processed-%s-%d", name, c), d > 1e-2, string.format ("largest difference from the input %.4f", d))
	end
	-- "stereo" is on: the voices differ between the sides even from one input.
	local d = largestDifference (wav[1], wav[2])
	check ("sides-differ-" .. name, d > 1e-2, string.format ("largest left/right difference %.4f", d))
end

local function make ()
	local session = create_session (sessionFolder, sessionName, sampleRate)
	if not check ("session", session ~= nil, sessionFolder) then return end
	check ("sample-rate", session:nominal_sample_rate () == sampleRate, tostring (session:nominal_sample_rate ()))

	local listed = nil
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.name == pluginName and info.type == ARDOUR.PluginType.VST3 then listed = info end
	end
	if not check ("listed", listed ~= nil, pluginName) then return end

	local track = session:new_audio_track (trackInputs, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	check ("track", track:n_inputs ():n_audio () == trackInputs, kind .. " track")

	-- Test audio: Ardour's noise generator, bounced to a source (one per
	-- channel) and a region, then taken off the track again.
	local noise = ARDOUR.LuaAPI.new_plugin (session, "ACE Noise", ARDOUR.PluginType.Lua, "")
	if not check ("noise-generator", not noise:isnil ()) then return end
	track:add_processor_by_index (noise, 0, nil, true)
	local region = track:bounce_range (0, inputLength, ARDOUR.InterThreadInfo (), track:main_outs (), false, "input", false)
	if not check ("test-audio", not region:isnil () and region:to_audioregion ():n_channels () == trackInputs) then return end
	track:remove_processor (noise, nil, true)
	track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false)

	local proc = ARDOUR.LuaAPI.new_plugin (session, pluginName, ARDOUR.PluginType.VST3, "")
	if not check ("instantiated", not proc:isnil ()) then return end
	check ("inserted", track:add_processor_by_index (proc, 0, nil, true) == 0)
	local insert = proc:to_insert ()
	checkInsert (insert)

	local plugin = insert:plugin (0)
	local names = {}
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_input (i) and plugin:parameter_is_control (i) then names[#names + 1] = plugin:parameter_label (i) end
	end
	-- The nine, then the bypass that the VST3 client adds (Ardour keeps the
	-- client's program parameter to itself).
	local namesMatch = #names == #parameterNames + 1 and names[#names] == "Bypass"
	for i, name in ipairs (parameterNames) do namesMatch = namesMatch and names[i] == name end
	check ("nine-parameters", namesMatch, table.concat (names, ","))

	-- The host lists the module's programs as its factory presets.
	local programs = 0
	while true do
		local preset = plugin:preset_by_uri (string.format ("VST3-P:%s:%04d", plugin:unique_id (), programs))
		if not preset or not preset.valid then break end
		programs = programs + 1
	end
	check ("twelve-programs", programs == 12, programs .. " programs")

	ARDOUR.LuaAPI.set_plugin_insert_param (insert, chorusTypeIndex, dimension)
	ARDOUR.LuaAPI.set_plugin_insert_param (insert, stereoIndex, 1.0)
	checkParametersSet (insert, "set")

	check ("saved", session:save_state ("", false, false, false, false, false) == 0)
end

local function loadAndFind ()
	local session = load_session (sessionFolder, sessionName)
	if not check ("loaded", session ~= nil, sessionFolder) then return nil end
	local track = findTrack (session)
	if not check ("track-restored", track ~= nil, trackName) then return nil end
	local insert = moduleInsert (track)
	if not check ("module-restored", insert ~= nil, pluginName) then return nil end
	checkInsert (insert)
	return session, track, insert
end

local function export ()
	local session, track, insert = loadAndFind ()
	if not session then return end
	local input, why = inputChannels (track)
	if not check ("input-readable", input ~= nil, why or "") then return end
	local wav = exportThrough (session, "first")
	if wav then checkExport (wav, input, "first") end
end

local function reopen ()
	local session, track, insert = loadAndFind ()
	if not session then return end
	checkParametersSet (insert, "restored")
	local input, why = inputChannels (track)
	if not check ("input-readable", input ~= nil, why or "") then return end
	local first, whyFirst = readWav (exportFolder .. "/first.wav")
	if not check ("first-export-kept", first ~= nil, whyFirst or "") then return end
	local wav = exportThrough (session, "second")
	if not wav then return end
	checkExport (wav, input, "second")
	for c = 1, math.min (#wav, #first) do
		local a, b = decibels (rmsOf (first[c])), decibels (rmsOf (wav[c]))
		check ("same-level-" .. c, math.abs (a - b) < 0.5, string.format ("first %.2f dBFS, second %.2f dBFS", a, b))
	end
end

local steps = { make = make, export = export, reopen = reopen }
if not check ("step", steps[step] ~= nil and (kind == "stereo" or kind == "mono"), tostring (step) .. " " .. tostring (kind)) then
	os.exit (1)
end

AudioEngine:set_backend ("None (Dummy)", "", "")
local ok, err = pcall (steps[step])
check ("script", ok, ok and "" or tostring (err))
print ("STEP-DONE " .. step)
close_session ()
