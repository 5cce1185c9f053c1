// The backend's settings, from its environment (scripts/backend sets them). A text setting
// without a value and without a default stops the server: it cannot run without it. A
// number goes through numberSetting: a value that is not a whole number within its range
// is a warning and the default, never a stop and never a guess.

function textSetting(name, fallback) {
  const value = process.env[name];
  if (value) return value;
  if (fallback !== undefined) return fallback;
  console.error(`kitchen-backend: ${name} is not set`);
  process.exit(2);
}

// Without a default (undefined) the setting is required: a missing or bad value stops the
// server, as a missing text setting does.
function numberSetting(name, fallback, min, max, env = process.env) {
  const text = env[name];
  const value = text !== undefined && /^\s*[0-9]+\s*$/.test(text) ? Number(text) : NaN;
  if (Number.isSafeInteger(value) && value >= min && value <= max) return value;
  if (fallback === undefined) {
    console.error(`kitchen-backend: ${name} must be a whole number from ${min} to ${max}`);
    process.exit(2);
  }
  if (text === undefined || text === '') return fallback;
  console.warn(`kitchen-backend: ${name}=${JSON.stringify(text)} is not a whole number from ${min} to ${max}; using ${fallback}`);
  return fallback;
}

module.exports = { textSetting, numberSetting };
